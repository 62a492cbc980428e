// The EEPROM root of platforms 7 and 8 and its first section "Sys": sensor
// identity, lamp timing, part byte, error mask, serial number, product
// identity, the six base pointers and the service bytes; in the flash map also
// the IR measurement structure. Negative addresses count back from the top of
// the EEPROM.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kSysRows[] = {
//   Parent                   Name                           Key                                  Address              Bytes Type Order Mask    Maps   Loop        Span
    {"root collection",       "EEPROM",                      "eaEEPROM (given)",                  "0",                 0,    EE,  0,    "0",    Both},
    {"EEPROM",                "Sys",                         "eaSys",                             "0",                 0,    EE,  0,    "0",    Both},
    {"Sys",                   "SensorID",                    "eaSensorID",                        "0",                 0,    EE,  0,    "0",    Both},
    {"SensorID",              "SensorID(0)",                 "eaSensorID_0 (given)",              "16",                1,    EE,  0,    "0",    Both},
    {"SensorID",              "SensorID(1)",                 "eaSensorID_1 (given)",              "17",                1,    EE,  0,    "0",    Both},
    {"Sys",                   "Measurement Structure",       "eaMeasurement_Structure",           "0",                 0,    EE,  0,    "0",    Flash},
    {"Measurement Structure", "Header",                      "eaMSHeader (given)",                "0",                 0,    EE,  0,    "0",    Flash},
    {"Header",                "Type of structure",           "eaMSHTypePfStructure (given)",      "-308",              1,    EE,  0,    "0",    Flash},
    {"Header",                "Number of IR phases",         "eaMSHNrOfIRPhases (given)",         "-307",              1,    EE,  0,    "0",    Flash},
    {"Header",                "Reserved2",                   "eaMSHReserved2 (given)",            "-306",              1,    EE,  0,    "0",    Flash},
    {"Header",                "Reserved3",                   "eaMSHReserved3 (given)",            "-305",              1,    EE,  0,    "0",    Flash},
    {"Measurement Structure", "Phase0",                      "eaMSPhase0 (given)",                "0",                 0,    EE,  0,    "0",    Flash},
    {"Phase0",                "Phase Type",                  "eaMSPhase0_0 (given)",              "-304",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "Lamp Mode",                   "eaMSPhase0_1 (given)",              "-303",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "Measurement Type",            "eaMSPhase0_2 (given)",              "-302",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "Config IR_MUX 0&1",           "eaMSPhase0_3 (given)",              "-301",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "IR_Chan & LEV_MUX",           "eaPhase0_4 (given)",                "-300",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "Reserved",                    "eaMSPhase0_5 (given)",              "-299",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "Reserved",                    "eaMSPhase0_6 (given)",              "-298",              1,    EE,  0,    "0",    Flash},
    {"Phase0",                "Reserved",                    "eaMSPhase0_7 (given)",              "-297",              1,    EE,  0,    "0",    Flash},
    {"Measurement Structure", "Phase<p>",                    "eaMSPhase<p> (given)",              "0",                 0,    EE,  0,    "0",    Flash, "p = 1..3", 2},
    {"Phase<p>",              "Reserved<i>",                 "eaMSPhase<p>_<i> (given)",          "-304 + 8p + i",     1,    EE,  0,    "0",    Flash, "i = 0..7"},
    {"Sys",                   "LampOff",                     "eaLampOff",                         "-34",               2,    EE,  0,    "0",    Both},
    {"Sys",                   "LampOn",                      "eaLampOn",                          "-32",               1,    EE,  0,    "0",    Both},
    {"Sys",                   "Part",                        "eaPart",                            "-29",               1,    EE,  0,    "0",    Both},
    {"Sys",                   "ErrorMask",                   "eaErrorMask",                       "-28",               1,    EE,  0,    "0",    Both},
    {"Sys",                   "SerialNr",                    "eaSerialNr",                        "-26",               3,    EE,  1,    "0",    Both},
    {"Sys",                   "ProductID",                   "eaProductID",                       "0",                 0,    EE,  0,    "0",    Both},
    {"ProductID",             "EEPROM size",                 "eaEEPROM_size",                     "-23",               1,    EE,  0,    "0x0F", Both},
    {"ProductID",             "Communication option / LON",  "eaCommunication_option_/_LON",      "-23",               1,    EE,  0,    "0xF0", Both},
    {"ProductID",             "SpaceTemp sensor",            "eaSpaceTemp_sensor",                "-22",               1,    EE,  0,    "0x0F", Both},
    {"ProductID",             "Probe CO2 batch",             "eaProbe_CO2_batch",                 "-22",               1,    EE,  0,    "0xF0", Both},
    {"ProductID",             "Probe CO2 range",             "eaProbe_CO2_range",                 "-21",               1,    EE,  0,    "0x0F", Both},
    {"ProductID",             "CO2 sensor nr",               "eaCO2_sensor_nr",                   "-21",               1,    EE,  0,    "0xF0", Both},
    {"ProductID",             "Extra probe",                 "eaExtra_probe",                     "-20",               1,    EE,  0,    "0",    Both},
    {"ProductID",             "Top terminal block",          "eaTop_terminal_block",              "-19",               1,    EE,  0,    "0x0F", Both},
    {"ProductID",             "Bottom jumper block",         "eaBottom_jumper_block",             "-19",               1,    EE,  0,    "0xF0", Both},
    {"ProductID",             "CO2 sensor nr extension",     "eaCO2_sensor_nr_extension",         "-18",               1,    EE,  0,    "0",    Both},
    {"ProductID",             "Display And Push Buttons",    "eaDisplay_And_Push_Buttons",        "-17",               1,    EE,  0,    "0x0F", Both},
    {"ProductID",             "Box",                         "eaBox",                             "-17",               1,    EE,  0,    "0xF0", Both},
    {"Sys",                   "BaseAdresses",                "eaBaseAdresses",                    "0",                 0,    EE,  0,    "0",    Both},
    {"BaseAdresses",          "Ba_ADS_CODE",                 "eaBa_ADS_CODE",                     "-16",               2,    EE,  0,    "0",    Both},
    {"BaseAdresses",          "Ba_TABLE",                    "eaBa_TABLE",                        "-14",               2,    EE,  0,    "0",    Both},
    {"BaseAdresses",          "Ba_MENU",                     "eaBa_MENU",                         "-12",               2,    EE,  0,    "0",    Both},
    {"BaseAdresses",          "Ba_RANGE_PAR",                "eaBa_RANGE_PAR",                    "-10",               2,    EE,  0,    "0",    Both},
    {"BaseAdresses",          "Ba_UserInfo",                 "eaBa_UserInfo",                     "-8",                2,    EE,  0,    "0",    Both},
    {"BaseAdresses",          "Ba_TWAarray",                 "eaBa_TWAarray",                     "-6",                2,    EE,  0,    "0",    Both},
    {"Sys",                   "ServiceInfo",                 "eaServiceInfo",                     "0",                 0,    EE,  0,    "0",    Both},
    {"ServiceInfo",           "ProcVer",                     "eaProcVer",                         "-4",                1,    EE,  0,    "0",    Both},
    {"ServiceInfo",           "ServiceInfo_1",               "eaServiceInfo_1",                   "-3",                1,    EE,  0,    "0",    Both},
    {"ServiceInfo",           "ServiceInfo_2",               "eaServiceInfo_2",                   "-2",                1,    EE,  0,    "0",    Both},
    {"ServiceInfo",           "ServiceInfo_3",               "eaServiceInfo_3",                   "-1",                1,    EE,  0,    "0",    Both},
};
// clang-format on

}  // namespace

// Adds the EEPROM root and its Sys rows in one step. Every other EEPROM section names "EEPROM" as
// a parent, and buildParameters reads eaBa_TABLE and eaBa_RANGE_PAR from rows made here; the
// header's section order runs this one before them. Negative addresses place the system cells at
// the end. ServiceInfo's four bytes at -4..-1 reach the last byte, the six two-byte base pointers
// fill -16..-5, and the ProductID fields sit at -23..-17.
void buildSys(MapBuilder& b) {
    // Only the flash map gets the Measurement Structure rows. Its header takes -308..-305 and
    // Phase0 takes -304..-297. The Phase<p> loop of span 2 gives p = 1..3 eight bytes each at -304
    // + 8p + i, so p = 3, i = 7 lands at -304 + 24 + 7 = -273, and the structure covers 36 bytes
    // from -308. These rows carry given keys, which is how the three Phase0 rows named Reserved
    // get distinct keys. SensorID(0) and SensorID(1) sit at the positive addresses 16 and 17, also
    // under given keys.
    b.add(kSysRows);
}

// Lists the single Sys table for checks of the tables. No condition decides which Sys rows are
// added; only the Maps column separates the P7 map from the flash map.
std::vector<Table> sysTables() {
    // SerialNr is the only row here with byte order 1 and the only three-byte value, occupying
    // -26..-24. Each ProductID byte from -23 to -17 splits into a 0x0F field and a 0xF0 field,
    // except -20 and -18, which stay whole bytes.
    return {{"EEPROM system cells", kSysRows}};
}

}  // namespace MEMLINK_NS::mapsections
