#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/TuvoMain.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// A window opened on one unit, and the cable moved to another behind it.
struct SwappedUnit {
    const char* name;
    const char* opened;
    bool modbus;
    const char* swapped;
    // The other unit as the message names it: its part byte, then the number
    // in at least five digits.
    const char* serialShown;
    // Whether the poll's read of the part byte tells the units apart.
    bool pollTells;
    // The menu items of the window's actions that talk to the unit.
    std::vector<const char*> items;
    // The serial numbers of the window's unit (0: the factory's) and of the
    // other one.
    int ownSerial = 0;
    int otherSerial = 54321;
};

void PrintTo(const SwappedUnit& u, std::ostream* os) {
    *os << u.name;
}

class SwappedUnitTest : public ProgramFixtureWithParam<SwappedUnit> {
protected:
    SwappedUnitTest() {
        // The shipped product definitions lie beside the program.
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
        RegisterProgramWindows(windows);
    }

    // A factory unit of the family, set up on a line of its own, with its
    // factory serial number or another one.
    std::unique_ptr<emu::DeviceEmulator> unitOf(const char* name, int serial = 0) {
        const emu::DeviceFamily* family = emu::findDeviceFamily(name);
        EXPECT_NE(family, nullptr) << name;
        emu::DeviceProfile profile = emu::profileOf(*family);
        if (GetParam().modbus) profile.protocol = emu::Protocol::Modbus;
        auto unit = std::make_unique<emu::DeviceEmulator>(profile);
        emu::KeyedCells::load(*unit, serial ? emu::withSerialNumber(*family, serial) : *family);
        return unit;
    }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }

    // Triggers the item and waits for its action to end.
    void run(const char* item) {
        QAction* action = window->findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        ASSERT_TRUE(click_after_edit::waitUntil([] { return ActionCode == 0; })) << item;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QString text(const char* box) const {
        const auto* edit = window->findChild<QLineEdit*>(QLatin1String(box));
        return edit ? edit->text() : QString();
    }
    // What the live value boxes show.
    QStringList values() const {
        QStringList shown;
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->objectName().startsWith(QLatin1String("txbCHact")))
                shown << edit->objectName() + QLatin1Char('=') + edit->text();
        return shown;
    }

    void poll() { start.program().commandLoop().tick(); }

    WindowTable windows;
    ProgramStart start{windows};
    SensorWindow* window = nullptr;
};

// Every action that talks to the unit says that another unit answers and
// does nothing: the unit keeps what it held, no file is asked for, the
// window keeps what it showed. A poll that tells it by the part byte shows
// the line at the window's foot instead of the other unit's values. With the
// window's own unit back, the line goes and a Read runs.
TEST_P(SwappedUnitTest, TheWindowDoesNothingOnAnotherUnit) {
    const SwappedUnit& u = GetParam();
    // Both set up before the program starts: setting a unit up resets the
    // device link's state.
    std::unique_ptr<emu::DeviceEmulator> other = unitOf(u.swapped, u.otherSerial);
    std::unique_ptr<emu::DeviceEmulator> own = unitOf(u.opened, u.ownSerial);
    const emu::DeviceFamily* family = emu::findDeviceFamily(u.opened);
    ASSERT_NE(family, nullptr);
    emu::DeviceProfile profile = emu::profileOf(*family);
    if (u.modbus) profile.protocol = emu::Protocol::Modbus;
    emu::DeviceEmulator& line = start.plug(profile);
    emu::KeyedCells::load(line,
                          u.ownSerial ? emu::withSerialNumber(*family, u.ownSerial) : *family);
    start.startLive(u.modbus ? 1 : 0);
    window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts();
    ASSERT_TRUE(dialogs.prompts().isEmpty()) << prompts();
    // The first poll after going live only clears what going live left.
    poll();
    poll();
    const QString serial = text("txbSN");
    const QStringList shown = values();
    ASSERT_FALSE(shown.isEmpty());

    line.moveCableTo(*other);
    const std::vector<uint8_t> eeprom = line.eeprom(0, 8192);
    const std::vector<uint8_t> ram = line.ram(0, 1024);

    poll();
    EXPECT_EQ(window->AnotherUnitShown(), u.pollTells);
    if (u.pollTells) {
        const auto* line = window->findChild<QLabel*>(QStringLiteral("lblNotAnswering"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(),
                  "Another unit is connected: SN " + std::string(u.serialShown));
        EXPECT_EQ(values().join(QLatin1Char(' ')).toStdString(),
                  shown.join(QLatin1Char(' ')).toStdString());
    }

    const QString message =
        QStringLiteral("Another unit is connected: SN %1; start again from the start dialog")
            .arg(QLatin1String(u.serialShown));
    for (const char* item : u.items) {
        dialogs.clear();
        run(item);
        EXPECT_EQ(prompts(), message.toStdString()) << item;
    }
    EXPECT_EQ(line.eeprom(0, 8192), eeprom);
    EXPECT_EQ(line.ram(0, 1024), ram);
    EXPECT_EQ(text("txbSN").toStdString(), serial.toStdString());
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.Set")}, QDir::Files).isEmpty());

    line.moveCableTo(*own);
    poll();
    EXPECT_FALSE(window->AnotherUnitShown());
    dialogs.clear();
    run("mReadfromsensor");
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << prompts();
}

// clang-format off
const std::vector<const char*> kFrameItems{
    "mReadfromsensor", "mSendtosensor", "mSavesettings", "mLoadsettings", "mCalCO2Zero"};
const std::vector<const char*> kFrm61Items{
    "mReadfromsensor", "mSendtosensor", "mSavesettings", "mLoadsettings", "mCalCO2zero"};
const std::vector<const char*> kP8Items{
    "mReadfromsensor", "mSendtosensor", "mSavesettings", "mLoadsettings", "mCalCO2Zero"};
const std::vector<const char*> kM7310Items{
    "mReadfromsensor", "mSendtosensor", "m_SaveSettins", "m_LoadSettings", "m_Zero",
    "m_ExportLogger1", "m_ConfigureSensor"};

const SwappedUnit kUnits[] = {
    // The same family with another serial number, which comes with the part
    // byte on platform 5.
    {"frm5OnAnotherP5v0", "p5v0", false, "p5v0", "23254321", true, kFrameItems},
    {"frm5ChartOnAP61v0", "p5v1", false, "p61v0", "21554321", true, kFrameItems},
    {"frm6OnAP61v0", "p6v1", false, "p61v0", "21554321", true, kFrameItems},
    {"frm61OnAP7v2", "p61v0", false, "p7v2", "18454321", true, kFrm61Items},
    // A platform-7 unit keeps no settings files.
    {"frm61OnAnotherP7v2", "p7v2", false, "p7v2", "18454321", false,
     {"mReadfromsensor", "mSendtosensor", "mCalCO2zero"}},
    {"frm8ChartOnAP8v2", "p8v1", false, "p8v2", "16854321", false, kP8Items},
    {"frm8ChartModbusOnAnM7310", "p8v1", true, "m7310", "unknown (part byte 154)", true,
     kP8Items},
    {"frm8_2ChartModbusOnAP8v1", "p8v2", true, "p8v1", "16854321", false, kP8Items},
    {"frmM7310ChartOnAP8v1", "m7310", false, "p8v1", "16854321", true, kM7310Items},
    {"frmM7310ChartModbusOnAnotherM7310", "m7310", true, "m7310", "15454321", false,
     kM7310Items},
    // Serial numbers of six digits, which platforms 7 and 8 keep, tell units
    // apart as well.
    {"frm61OnAnotherP7v2OfSixDigits", "p7v2", false, "p7v2", "184654321", false,
     {"mReadfromsensor", "mSendtosensor", "mCalCO2zero"}, 123456, 654321},
    {"frmM7310ChartOnAnotherM7310OfSixDigits", "m7310", false, "m7310", "154654321", false,
     kM7310Items, 123456, 654321},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, SwappedUnitTest, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
