#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPalette>
#include <ostream>
#include <string>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"

using namespace ventora;

namespace {

// A central unit whose own temperature alarm (bit 7 of RAM 383) is on or off.
struct AlarmBox {
    const char* name;
    const char* family;
    bool enabled;
};

void PrintTo(const AlarmBox& b, std::ostream* os) {
    *os << b.name;
}

class CentralUnitAlarmBoxTest : public ProgramFixtureWithParam<AlarmBox> {
protected:
    CentralUnitAlarmBoxTest() { RegisterProgramWindows(windows); }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }

    WindowTable windows;
    ProgramStart start{windows};
};

// The box shows the state in one colour from the moment the window shows
// it: "Enabled" green, "Disabled" red, and a poll that finds the same state
// keeps that colour.
TEST_P(CentralUnitAlarmBoxTest, EachStateHasOneColourFromTheStart) {
    const AlarmBox& b = GetParam();
    const emu::DeviceFamily* family = emu::findDeviceFamily(b.family);
    ASSERT_NE(family, nullptr);
    emu::DeviceEmulator& device = start.plug(emu::profileOf(*family));
    emu::KeyedCells::load(device, *family);
    device.setRam(383, {static_cast<std::uint8_t>(b.enabled ? 0x80 : 0x00)});
    start.startLive();
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts();
    const auto* box = window->findChild<QLineEdit*>(QStringLiteral("txbTOLVANActTempAenable"));
    ASSERT_NE(box, nullptr);
    const QString state = b.enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
    const QColor colour = b.enabled ? QColor(0, 255, 0) : QColor(255, 0, 0);
    const auto shown = [box] { return box->palette().color(QPalette::Text); };
    // A window that shows the state before its first poll shows it in its
    // colour; the first poll after going live only clears what going live
    // left, the second reads the unit.
    if (box->text() == state) {
        EXPECT_EQ(shown(), colour) << "when the window opened";
    }
    for (int poll = 0; poll < 2; ++poll) start.program().commandLoop().tick();
    EXPECT_EQ(box->text(), state);
    EXPECT_EQ(shown(), colour);
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();
    // The technician leaves by File > Exit, which gives the port back.
    EXPECT_TRUE(start.exitWindow());
}

// clang-format off
const AlarmBox kBoxes[] = {
    {"M7310Enabled",  "m7310", true},
    {"M7310Disabled", "m7310", false},
    {"P8v1Enabled",   "p8v1",  true},
    {"P8v1Disabled",  "p8v1",  false},
    {"P8v2Disabled",  "p8v2",  false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(CentralUnits, CentralUnitAlarmBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
