// The Modbus branch of the flash map: the first 32 holding and input
// registers, and each of their bits as a coil or discrete-input cell. A
// register r is held in the memory image as two bytes at 2r, high byte first.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kModbusRows[] = {
//   Parent              Name                  Key                    Address  Bytes Type Order Mask   Maps   Loop
    {"root collection",  "ModBus",             "eaModBus",            "0",     0,    EE,  0,    "0",   Flash},
    {"ModBus",           "HoldingRegisters",   "eaHoldingRegisters",  "0",     0,    EE,  0,    "0",   Flash},
    {"HoldingRegisters", "HR_<n>",             "mhHR_<n>",            "2n",    2,    HR,  0,    "0",   Flash, "n = 0..31"},
    {"ModBus",           "Coils",              "eaCoils",             "0",     0,    EE,  0,    "0",   Flash},
    {"Coils",            "CI_<16i+j>",         "mhCI_<16i+j>",        "2i",    2,    HR,  0,    "2^j", Flash, "i = 0..31, j = 0..15"},
    {"ModBus",           "InputRegisters",     "eaInputRegisters",    "0",     0,    EE,  0,    "0",   Flash},
    {"InputRegisters",   "IR_<n>",             "miIR_<n>",            "2n",    2,    IR,  0,    "0",   Flash, "n = 0..31"},
    {"ModBus",           "DiscreteInputs",     "eaDiscreteInputs",    "0",     0,    EE,  0,    "0",   Flash},
    {"DiscreteInputs",   "DI_<16i+j>",         "miDI_<16i+j>",        "2i",    2,    IR,  0,    "2^j", Flash, "i = 0..31, j = 0..15"},
};
// clang-format on

}  // namespace

void buildModbus(MapBuilder& b) {
    if (gProtokoll != voMB) return;
    b.add(kModbusRows);
}

std::vector<Table> modbusTables() {
    return {{"ModBus", kModbusRows}};
}

}  // namespace MEMLINK_NS::mapsections
