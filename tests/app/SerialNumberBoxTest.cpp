#include <gtest/gtest.h>

#include <QLineEdit>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"

using namespace ventora;

namespace {

// A unit of a family with a serial number of its own, as its label shows it.
struct LabelledUnit {
    std::string family;
    int serial;
};

void PrintTo(const LabelledUnit& u, std::ostream* os) {
    *os << u.family << " SN " << u.serial;
}

class SerialNumberBoxTest : public ProgramFixtureWithParam<LabelledUnit> {
protected:
    SerialNumberBoxTest() {
        // The platform-5 windows read their product definitions from beside
        // the program.
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }

    WindowTable windows;
    ProgramStart start{windows};
};

// Every window's SN box shows the number as the label reads it: the part
// byte, then the number in at least five digits, however many it has.
TEST_P(SerialNumberBoxTest, TheBoxShowsTheNumberOfTheLabel) {
    const LabelledUnit& u = GetParam();
    const emu::DeviceFamily* family = emu::findDeviceFamily(u.family);
    ASSERT_NE(family, nullptr);
    const emu::DeviceFamily labelled = emu::withSerialNumber(*family, u.serial);
    emu::DeviceEmulator& device = start.plug(emu::profileOf(labelled));
    emu::KeyedCells::load(device, labelled);
    start.startLive();
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts();
    const auto* box = window->findChild<QLineEdit*>(QStringLiteral("txbSN"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::number(family->part) +
                               QStringLiteral("%1").arg(u.serial, 5, 10, QLatin1Char('0')));
    EXPECT_TRUE(start.exitWindow());
}

// Each family with a small number, and with the largest its cells hold: two
// bytes on platforms 5, 6 and 61, three on the platform-7 sensors and the
// central units, which also get numbers of six and eight digits.
std::vector<LabelledUnit> labelledUnits() {
    std::vector<LabelledUnit> units;
    for (const emu::DeviceFamily& f : emu::deviceFamilies()) {
        const bool threeBytes = f.platform == 7 || f.platform == 8 || f.platform == 9;
        units.push_back({f.name, 42});
        if (threeBytes) {
            for (int serial : {123456, 12345678, 16777215}) units.push_back({f.name, serial});
        } else {
            units.push_back({f.name, 65535});
        }
    }
    return units;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, SerialNumberBoxTest, ::testing::ValuesIn(labelledUnits()),
                         [](const auto& info) {
                             return info.param.family + "Serial" +
                                    std::to_string(info.param.serial);
                         });

}  // namespace
