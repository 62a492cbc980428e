#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "ClickAfterEdit.h"
#include "DeviceEmulator.h"
#include "DeviceFamily.h"
#include "FrameLogNotes.h"
#include "KeyedCells.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// A unit that answers at network address 3, and a settings file saved from
// a unit whose ID cell holds 1, loaded into it.
struct LoadedFile {
    const char* name;
    const char* family;
    int protocol;  // 0 VoBus, 1 ModBus
    bool network;  // started as a network sensor of ID 3, else a single sensor
    // How the file reaches the unit: the window's Load (and Send, where the
    // Load only fills the window), or the start dialog's "Send file".
    bool fromTheStartDialog = false;
};

void PrintTo(const LoadedFile& f, std::ostream* os) {
    *os << f.name;
}

constexpr int kAddress = 3;

// Where a family's unit keeps its settings with its network ID: a
// platform-5 unit in RAM 256 to 383, every other in its whole EEPROM.
struct Settings {
    bool ram;
    int first;
    int count;
    int id;  // the ID's address
};

Settings settingsOf(const emu::DeviceFamily& family) {
    if (family.platform == 5) return {true, 256, 128, 336};
    return {false, 0, family.eepromSize, family.platform == 6 || family.platform == 61 ? 32 : 16};
}

std::vector<uint8_t> settingsIn(const emu::DeviceEmulator& device, const Settings& settings) {
    return settings.ram ? device.ram(settings.first, settings.count)
                        : device.eeprom(settings.first, settings.count);
}

void setId(emu::DeviceEmulator& device, const Settings& settings, uint8_t id) {
    if (settings.ram)
        device.setRam(settings.id, {id});
    else
        device.setEeprom(settings.id, {id});
}

class LoadedNetworkIdTest : public ProgramFixtureWithParam<LoadedFile> {
protected:
    LoadedNetworkIdTest() {
        RegisterProgramWindows(windows);
        // A platform-5 start reads the product definitions shipped beside
        // the program.
        ProgramSandbox::useProgramFolder(QStringLiteral(VENTORA_SIM_FOLDER));
    }

    std::string prompts() const { return dialogs.prompts().join(QLatin1Char('|')).toStdString(); }
    // The message boxes shown, the file dialogs aside.
    QStringList messages() const { return dialogs.messages(); }

    void settle() {
        click_after_edit::waitUntil([] { return ActionCode == 0; });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void trigger(SensorWindow& window, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (auto* item = window.findChild<QAction*>(QLatin1String(name))) {
                item->trigger();
                settle();
                return;
            }
        ADD_FAILURE() << "no menu item " << *names.begin();
    }
    void send(SensorWindow& window) {
        auto* button = window.findChild<QPushButton*>(QStringLiteral("btnSendToSensor"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void startOn() {
        if (GetParam().network)
            start.startNetwork(QString::number(kAddress), GetParam().protocol);
        else
            start.startLive(GetParam().protocol);
    }

    WindowTable windows;
    ProgramStart start{windows};
};

TEST_P(LoadedNetworkIdTest, ANetworkUnitKeepsItsIdAndASingleOneTakesTheFiles) {
    const LoadedFile& f = GetParam();
    const emu::DeviceFamily* family = emu::findDeviceFamily(f.family);
    ASSERT_NE(family, nullptr);
    emu::DeviceProfile profile = emu::profileOf(*family);
    if (f.protocol == 1) profile.protocol = emu::Protocol::Modbus;
    profile.busAddress = kAddress;
    emu::DeviceEmulator& device = start.plug(profile);
    // The unit the file comes from: ID 1.
    emu::KeyedCells::load(device, emu::withNetworkId(*family, 1));
    const Settings settings = settingsOf(*family);
    const auto idAt = static_cast<size_t>(settings.id - settings.first);
    ASSERT_EQ(settingsIn(device, settings)[idAt], 1);

    const QString file = folder.filePath(QStringLiteral("unit1.Set"));
    startOn();
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts();
    // A platform-5 window writes some cells in its own form (the variant,
    // the shift channel's format): the unit takes them first, so that the
    // file and the unit differ in their ID alone.
    if (family->platform == 5) {
        send(*window);
        ASSERT_TRUE(messages().isEmpty()) << prompts();
        ASSERT_EQ(settingsIn(device, settings)[idAt], 1);
    }
    dialogs.choose(file);
    trigger(*window, {"m_SaveSettins", "mSavesettings"});
    ASSERT_TRUE(messages().isEmpty()) << prompts();

    // This unit holds ID 3, as its address; the window reads it.
    setId(device, settings, kAddress);
    trigger(*window, {"mReadfromsensor"});
    auto* id = window->findChild<QLineEdit*>(QStringLiteral("txbID"));
    ASSERT_NE(id, nullptr);
    ASSERT_EQ(id->text(), QString::number(kAddress));
    const std::vector<uint8_t> before = settingsIn(device, settings);

    dialogs.clear();
    if (f.fromTheStartDialog) {
        ASSERT_TRUE(start.exitWindow());
        dialogs.choose(file);
        QTest::mouseClick(start.dialog().Command5(), Qt::LeftButton);
        QTest::mouseClick(start.dialog().cmdSendFile(), Qt::LeftButton);
        settle();
    } else {
        dialogs.choose(file);
        trigger(*window, {"m_LoadSettings", "mLoadsettings"});
        // The Load of the platform-8 window and of the older sensors' fills
        // the window; their Send writes.
        if (family->platform != 9) send(*window);
    }
    EXPECT_TRUE(messages().isEmpty()) << prompts();

    std::vector<uint8_t> expected = before;
    // On a point-to-point line the file's ID goes in with the rest of it.
    if (!f.network) expected[idAt] = 1;
    EXPECT_EQ(settingsIn(device, settings), expected);
    if (!f.fromTheStartDialog) {
        EXPECT_EQ(id->text(), QString::number(f.network ? kAddress : 1));
    }
}

// clang-format off
const LoadedFile kFiles[] = {
    {"M7310Network",            "m7310", 0, true},
    {"M7310ModbusNetwork",      "m7310", 1, true},
    {"P8v2Network",             "p8v2",  0, true},
    {"P8v1ModbusNetwork",       "p8v1",  1, true},
    {"M7310NetworkFileSend",    "m7310", 0, true, true},
    {"P8v2ModbusNetworkFileSend", "p8v2", 1, true, true},
    {"M7310Single",             "m7310", 0, false},
    {"P8v2Single",              "p8v2",  0, false},
    // The older sensors' windows, on the own protocol.
    {"P61v0Network",            "p61v0", 0, true},
    {"P7v2Network",             "p7v2",  0, true},
    {"P6v0Network",             "p6v0",  0, true},
    {"P5v0Network",             "p5v0",  0, true},
    {"P5v1Network",             "p5v1",  0, true},
    {"P61v0Single",             "p61v0", 0, false},
    {"P5v1Single",              "p5v1",  0, false},
    {"P6v0NetworkFileSend",     "p6v0",  0, true, true},
    {"P5v0NetworkFileSend",     "p5v0",  0, true, true},
    {"P61v1NetworkFileSend",    "p61v1", 0, true, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Units, LoadedNetworkIdTest, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

class AnotherUnitsFileTest : public ProgramFixture {
protected:
    AnotherUnitsFileTest() { RegisterProgramWindows(windows); }

    void settle() {
        click_after_edit::waitUntil([] { return ActionCode == 0; });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void trigger(const char* name) {
        SensorWindow* window = start.shownWindow();
        ASSERT_NE(window, nullptr);
        auto* item = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
        settle();
    }

    WindowTable windows;
    ProgramStart start{windows};
};

// The older library knows no M7310: the window names whose file it is
// rather than call it an unknown product, and nothing reaches the unit.
TEST_F(AnotherUnitsFileTest, AnM7310FileInAPlatform8WindowIsNamed) {
    const QString file = folder.filePath(QStringLiteral("m7310.Set"));
    const emu::DeviceFamily* m7310 = emu::findDeviceFamily("m7310");
    const emu::DeviceFamily* p8v2 = emu::findDeviceFamily("p8v2");
    emu::KeyedCells::load(start.plug(emu::profileOf(*m7310)), *m7310);
    start.startLive();
    dialogs.choose(file);
    trigger("m_SaveSettins");
    ASSERT_TRUE(start.exitWindow());
    ASSERT_TRUE(QFile::exists(file));

    emu::DeviceEmulator& unit = start.plug(emu::profileOf(*p8v2));
    emu::KeyedCells::load(unit, *p8v2);
    start.clickStart();
    ASSERT_NE(start.shownWindow(), nullptr);
    const std::vector<uint8_t> before = unit.eeprom(0, p8v2->eepromSize);
    dialogs.clear();
    dialogs.choose(file);
    trigger("mLoadsettings");
    QStringList messages;
    for (const auto& q : dialogs.questions())
        if (q.kind == ScriptedDialogs::Question::Kind::Message) messages << q.prompt;
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "This file cant be used on this sensor\nThe file holds the settings "
                            "of an M7310 central unit; this window is for a platform-8 central "
                            "unit.")});
    EXPECT_EQ(unit.eeprom(0, p8v2->eepromSize), before);
}

// A platform-7 unit keeps its settings in the unit alone (its window loads
// and saves no file): the start dialog's file send to it says so and sends
// it nothing, whatever file the box names.
TEST_F(AnotherUnitsFileTest, APlatform7UnitTakesNoFileFromTheStartDialog) {
    const QString file = folder.filePath(QStringLiteral("monitor.Set"));
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(VENTORA_SIM_FOLDER "/CO2-O2 monitor, platform 61 variant 0.sim"), file));
    const emu::DeviceFamily* p7v2 = emu::findDeviceFamily("p7v2");
    ASSERT_NE(p7v2, nullptr);
    emu::DeviceEmulator& unit = start.plug(emu::profileOf(*p7v2));
    emu::KeyedCells::load(unit, *p7v2);
    start.program().Main();
    const std::vector<uint8_t> before = unit.eeprom(0, p7v2->eepromSize);
    dialogs.choose(file);
    QTest::mouseClick(start.dialog().Command5(), Qt::LeftButton);
    QTest::mouseClick(start.dialog().cmdSendFile(), Qt::LeftButton);
    settle();
    QStringList messages;
    for (const auto& q : dialogs.questions())
        if (q.kind == ScriptedDialogs::Question::Kind::Message) messages << q.prompt;
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "This unit (platform 7) takes no settings file: its settings live "
                            "in the unit alone. Start its window with \"Start Tuvo\", set them "
                            "there and send them with Sensor > Send to sensor.")});
    EXPECT_EQ(unit.eeprom(0, p7v2->eepromSize), before);
    EXPECT_FALSE(unit.frameLog().entries().empty()) << "the unit was asked who it is";
    for (const emu::FrameLogEntry& e : unit.frameLog().entries())
        EXPECT_FALSE(emu::isWriteOrCommand(e)) << emu::FrameLog::format(e);
    EXPECT_TRUE(start.dialog().isVisible());
}

// A new unit's loggers hold no log: the export says so, and writes no file.
TEST_F(AnotherUnitsFileTest, TheFactoryM7310sLoggersAreEmpty) {
    const emu::DeviceFamily* m7310 = emu::findDeviceFamily("m7310");
    emu::KeyedCells::load(start.plug(emu::profileOf(*m7310)), *m7310);
    start.startLive();
    for (const char* item : {"m_ExportLogger1", "m_ExportLogger2"}) {
        SCOPED_TRACE(item);
        dialogs.clear();
        const QString file = folder.filePath(QStringLiteral("logger.txt"));
        dialogs.choose(file);
        trigger(item);
        QStringList messages;
        for (const auto& q : dialogs.questions())
            if (q.kind == ScriptedDialogs::Question::Kind::Message) messages << q.prompt;
        EXPECT_EQ(messages, QStringList{QStringLiteral("Logger %1 is empty: it holds no logs to "
                                                       "export.")
                                            .arg(QLatin1String(item).right(1))});
        EXPECT_FALSE(QFile::exists(file));
    }
}

}  // namespace
