#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// A factory unit of a family, perhaps changed by another tool, read and
// sent back by a technician who touched nothing.
struct UntouchedUnit {
    const char* name;
    const char* family;
    // What another tool left in the unit before the program starts.
    std::vector<emu::DeviceBytes> changes = {};
    // The bytes a send writes whatever the unit held: the variant cell the
    // platform-5 monitors and the platform-7 monitor always send, the
    // platform-5 sensor's shift-button byte (RAM 335), which takes its
    // channel's format code.
    std::vector<int> rewrittenEeprom = {};
    std::vector<int> rewrittenRam = {};
};

void PrintTo(const UntouchedUnit& u, std::ostream* os) {
    *os << u.name;
}

class UntouchedSendTest : public ProgramFixtureWithParam<UntouchedUnit> {
protected:
    UntouchedSendTest() {
        // The shipped product definitions lie beside the program.
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }

    void click(SensorWindow& window, const char* button) {
        auto* b = window.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        click_after_edit::waitUntil([] { return ActionCode == 0; });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    WindowTable windows;
    ProgramStart start{windows};
};

// What the unit held before the program started is what it holds after a
// read and a send, apart from the bytes every send writes.
TEST_P(UntouchedSendTest, AReadThenASendKeepsWhatTheUnitHeld) {
    const UntouchedUnit& u = GetParam();
    const emu::DeviceFamily* family = emu::findDeviceFamily(u.family);
    ASSERT_NE(family, nullptr);
    emu::DeviceEmulator& device = start.plug(emu::profileOf(*family));
    emu::KeyedCells::load(device, *family);
    for (const emu::DeviceBytes& b : u.changes) {
        if (b.memory == emu::DeviceBytes::Ram)
            device.setRam(b.address, b.bytes);
        else
            device.setEeprom(b.address, b.bytes);
    }
    const std::vector<uint8_t> eeprom = device.eeprom(0, family->eepromSize);
    const std::vector<uint8_t> ram = device.ram(0, 512);

    start.startLive();
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts();
    click(*window, "btnReadFromSensor");
    click(*window, "btnSendToSensor");
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();

    const auto listed = [](const std::vector<int>& cells, int a) {
        return std::find(cells.begin(), cells.end(), a) != cells.end();
    };
    QStringList changed;
    const std::vector<uint8_t> eepromAfter = device.eeprom(0, family->eepromSize);
    for (int a = 0; a < family->eepromSize; ++a)
        if (eepromAfter[a] != eeprom[a] && !listed(u.rewrittenEeprom, a))
            changed
                << QStringLiteral("EEPROM %1: %2 -> %3").arg(a).arg(eeprom[a]).arg(eepromAfter[a]);
    const std::vector<uint8_t> ramAfter = device.ram(0, 512);
    for (int a = 0; a < 512; ++a)
        if (ramAfter[a] != ram[a] && !listed(u.rewrittenRam, a))
            changed << QStringLiteral("RAM %1: %2 -> %3").arg(a).arg(ram[a]).arg(ramAfter[a]);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(", ")).toStdString();
}

// A 15-bit function point with its flag in bit 7 of the high byte.
std::vector<uint8_t> point(int raw, bool flag) {
    return {static_cast<uint8_t>(((raw >> 8) & 0x7F) | (flag ? 0x80 : 0)),
            static_cast<uint8_t>(raw & 0xFF)};
}

constexpr emu::DeviceBytes::Memory Eeprom = emu::DeviceBytes::Eeprom;
constexpr emu::DeviceBytes::Memory Ram = emu::DeviceBytes::Ram;

// clang-format off
const UntouchedUnit kUnits[] = {
    {"p5v0", "p5v0", {}, {}, {335}},
    // The second format override gives CO2 a format code no conversion
    // knows: its points show no number, and keep what they hold.
    {"p5v0UnknownCo2Format", "p5v0", {{Ram, 334, {0xA1}}}, {}, {335}},
    {"p5v1", "p5v1", {}, {}, {354}},
    {"p5v2", "p5v2", {}, {}, {354}},
    {"p5v3", "p5v3"},
    {"p6v0", "p6v0"},
    {"p6v1", "p6v1"},
    {"p6v2", "p6v2"},
    {"p6v3", "p6v3"},
    {"p6v4", "p6v4"},
    {"p6v5", "p6v5"},
    {"p61v0", "p61v0"},
    {"p61v1", "p61v1"},
    {"p7v1", "p7v1", {}, {1023}},
    {"p7v2", "p7v2"},
    {"p8v1", "p8v1"},
    {"p8v2", "p8v2"},
    {"m7310", "m7310"},
    // Range jumpers whose points are not what their letters give: P1 from
    // -1990 ppm (C shows 2000, which gives -2000), P2's A point 601 ppm (D
    // shows 800, which gives 600), P4 moved to 57..157 ppm.
    {"p6v3OffPoints", "p6v3",
     {{Eeprom, 107, point(5000 - 1990, false)},
      {Eeprom, 112, point(5000 + 601, false)},
      {Eeprom, 122, point(5000 + 57, false)},
      {Eeprom, 124, point(5000 + 157, true)}}},
    // P1 from 0 to 0: C shows 0, from which the letters derive no set.
    {"p6v3ZeroRange", "p6v3",
     {{Eeprom, 107, point(5000, false)},
      {Eeprom, 109, point(5000, true)}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(FactoryUnits, UntouchedSendTest, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
