#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"

namespace emu {
void PrintTo(const DeviceFamily& family, std::ostream* os);
}  // namespace emu

namespace {

// An emulated central unit of the family served over Modbus, and a
// connection object on it over the pseudo-terminal as a PC has it.
class CentralUnitRegistersTest : public ProgramFixtureWithParam<emu::DeviceFamily> {
protected:
    void SetUp() override {
        emu::DeviceProfile profile = emu::profileOf(GetParam());
        profile.protocol = emu::Protocol::Modbus;
        device = std::make_unique<emu::DeviceEmulator>(profile);
        emu::KeyedCells::load(*device, GetParam());
        qputenv("VENTORA_COM1", QByteArray::fromStdString(device->devicePath()));
        sens = std::make_unique<memlink::ISensMem>();
        sens->setProtokoll(memlink::voMB);
        sens->Connect(1, -1, 0, 0);
    }
    void TearDown() override {
        sens.reset();
        device.reset();
    }

    // The cell of key as the unit answers a forced read of it.
    int32_t read(const char* key) {
        return sens->ArrayLevel()->GetNode(QString::fromLatin1(key))->Value(true);
    }

    std::unique_ptr<emu::DeviceEmulator> device;
    std::unique_ptr<memlink::ISensMem> sens;
};

// The registers carry what the unit's RAM and EEPROM cells hold, the same
// answer that the own requests for those cells get.
TEST_P(CentralUnitRegistersTest, RegistersCarryTheCellsTheUnitHolds) {
    struct Pair {
        const char* reg;
        const char* cell;
    };
    const Pair pairs[] = {
        {"miIR_6", "raChan_5"},     {"miIR_7", "raChan_4"},          {"miIR_9", "raChan_9"},
        {"miIR_11", "raChan_11"},   {"miIR_13", "raChan_8"},         {"mhHR_11", "eawPar_1"},
        {"mhHR_12", "eawPar_2"},    {"mhHR_13", "eawPar_3"},         {"mhHR_20", "eaRegPar0_4"},
        {"mhHR_21", "eaRegPar1_4"}, {"mhHR_23", "eaRegPar0_5"},      {"mhHR_24", "eaRegPar1_5"},
        {"mhHR_26", "eaRegPar0_6"}, {"mhHR_27", "eaRegPar1_6"},      {"mhHR_29", "eaRegPar0_7"},
        {"mhHR_30", "eaRegPar1_7"}, {"miIR_18", "eaCaseChannel_11"}, {"miIR_19", "eaCaseChannel_8"},
    };
    for (const Pair& p : pairs) EXPECT_EQ(read(p.reg), read(p.cell) & 0xFFFF) << p.reg;
    // Two case bytes to a register: TEMP 1 high, CO2 low; TEMP 2 high.
    EXPECT_EQ(read("miIR_16"), read("eaCaseChannel_4") << 8 | read("eaCaseChannel_5"));
    EXPECT_EQ(read("miIR_17"), read("eaCaseChannel_9") << 8);
}

// Channel states a nibble each and alarm states a bit each, as the unit sets them.
TEST_P(CentralUnitRegistersTest, StatusAndAlarmRegistersFollowTheStates) {
    struct Case {
        const char* cell;
        int32_t value;
        const char* reg;
        int32_t expected;
    };
    const Case cases[] = {
        {"raChanStat_5", 0x5, "miIR_10", 0x0005},  {"raChanStat_4", 0xA, "miIR_10", 0x00A5},
        {"raChanStat_6", 0x3, "miIR_10", 0x03A5},  {"raChanStat_9", 0xF, "miIR_10", 0xF3A5},
        {"raChanStat_11", 0x2, "miIR_15", 0x0002}, {"raChanStat_8", 0x9, "miIR_15", 0x0902},
        {"raRegStat_13", 0x2, "miIR_1", 0x0001},   {"raRegStat_13", 0x8, "miIR_1", 0x0002},
        {"raRegStat_5", 0x4, "miIR_2", 0x0001},    {"raRegStat_5", 0x5, "miIR_2", 0x0003},
        {"raRegStat_6", 0x1, "miIR_2", 0x0007},    {"raRegStat_4", 0x9, "miIR_2", 0x0067},
        {"raRegStat_7", 0x9, "miIR_2", 0x01E7},
    };
    for (const Case& c : cases) {
        auto node = sens->ArrayLevel()->GetNode(QString::fromLatin1(c.cell));
        node->setValue(c.value, true);
        EXPECT_EQ(read(c.reg), c.expected) << c.cell << " " << c.value;
    }
}

// A level written to its holding register is the level the unit keeps in its EEPROM.
TEST_P(CentralUnitRegistersTest, AHoldingRegisterWrittenIsTheCellTheUnitKeeps) {
    sens->ArrayLevel()->GetNode(QStringLiteral("mhHR_23"))->setValue(777, true);
    EXPECT_EQ(read("eaRegPar0_5"), 777);
    sens->ArrayLevel()->GetNode(QStringLiteral("eaRegPar1_7"))->setValue(1234, true);
    EXPECT_EQ(read("mhHR_30"), 1234);
}

INSTANTIATE_TEST_SUITE_P(Families, CentralUnitRegistersTest,
                         ::testing::ValuesIn(emu::modbusFamilies()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
