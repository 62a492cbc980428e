/*
 * Tests that starting the program against an emulated unit opens the window a table assigns to the
 * unit's platform and variant, or reports an unknown sensor type and stays at the start dialog.
 * The parameterized suite plugs each row's device, runs Main, clicks Start and checks the shown
 * window's name, call counts, title and messages. The fixture tests swap in a real WindowTable or
 * change the device profile, the dialog's choices or the stored settings, and check how
 * WindowTable::find, window reuse, bus addressing, starting without the dialog and Modbus starts
 * behave.
 */
#include <QAction>
#include <QSerialPort>
#include <QTest>

#include "AppTestSupport.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// Compared as the whole message list, so a row without a window must produce exactly this one
// message and nothing else.
const QString kUnknown = QStringLiteral("Unknown sensor type, can't connect to sensor.");

// One table row: the emulated device to plug and the window name its live start must open.
struct RowCase {
    AppDevice device;
    const char* window;  // null: the unknown-type text
};

class WindowRowTest : public AppTest, public ::testing::WithParamInterface<RowCase> {};

// Every platform and variant of the window table, identified live over the
// program's own protocol (platforms 8 and 9 through the device link).
TEST_P(WindowRowTest, LiveStartOpensTheWindowOfTheRow) {
    const RowCase& c = GetParam();
    plug(c.device);
    program->Main();
    ASSERT_TRUE(atStartDialog());
    clickStart();
    if (c.window) {
        TestWindow* window = shownWindow();
        ASSERT_NE(window, nullptr) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(window->name, QString::fromLatin1(c.window));
        // A live start initializes and updates the window once each and records a single
        // simulation-mode flag, false.
        EXPECT_EQ(window->initCalls, 1);
        EXPECT_EQ(window->updateCalls, 1);
        EXPECT_EQ(window->simModes, std::vector<bool>{false});
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ventora"));
        EXPECT_FALSE(dialog().isVisible());
        EXPECT_TRUE(messages().isEmpty());
    } else {
        EXPECT_TRUE(atStartDialog());
        EXPECT_EQ(messages(), QStringList{kUnknown});
        // Back at the start dialog, the line is free for another program.
        QSerialPort other(QString::fromStdString(device->devicePath()));
        EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
    }
    // Neither a start that opens a window nor a refused one leaves status text behind.
    EXPECT_TRUE(StatusText.isEmpty());
}

// clang-format off
const RowCase kRows[] = {
    {{"Platform5Variant0",  0xE8, 512,  0}, "frm5"},
    {{"Platform5Variant1",  0xE8, 512,  1}, "frm5Chart"},
    {{"Platform5Variant3",  0xE8, 512,  3}, "frm5Chart"},
    {{"Platform5Variant4",  0xE8, 512,  4}, nullptr},
    {{"Platform6Variant0",  0xD8, 512,  0}, "frm6"},
    {{"Platform6Variant3",  0xD8, 512,  3}, "frm6"},
    {{"Platform6Config221", 0xDD, 512,  9}, "frm6"},
    {{"Platform6Variant7",  0xD8, 512,  7}, nullptr},
    {{"Platform61Variant0", 0xD6, 512,  0}, "frm61"},
    {{"Platform61Variant1", 0xD6, 512,  1}, "frm61"},
    {{"Platform61Variant2", 0xD6, 512,  2}, nullptr},
    {{"Platform7Variant1",  0xB8, 1024, 1}, "frm61"},
    {{"Platform7Variant2",  0xB8, 1024, 2}, "frm61"},
    {{"Platform7Variant3",  0xB8, 1024, 3}, nullptr},
    {{"Platform8Variant1",  0xA8, 8192, 1}, "frm8Chart"},
    {{"Platform8Variant2",  0xA8, 8192, 2}, "frm8_2Chart"},
    {{"Platform8Variant3",  0xA8, 8192, 3}, nullptr},
    {{"Platform8Product116", 0xA8, 8192, 1, 116}, nullptr},
    {{"Platform9Variant1",  0x9A, 8192, 1}, "frmM7310Chart"},
    {{"Platform9Variant3",  0x9A, 8192, 3}, "frmM7310Chart"},
    {{"Platform9Variant4",  0x9A, 8192, 4}, nullptr},
    {{"Platform9Variant7",  0x9A, 8192, 7}, "frmM7310Chart"},
    {{"Platform9Product116", 0x9A, 8192, 1, 116}, nullptr},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, WindowRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.device.name); });

class WindowTableTest : public AppTest {};

TEST_F(WindowTableTest, ARowWithoutItsWindowSaysSoAndReturnsToTheStartDialog) {
    // A real WindowTable in place of the fixture's windows makes a row whose window is absent
    // reach the program's own "not part of this version" message.
    windows = std::make_unique<WindowTable>();
    program = std::make_unique<TuvoMain>(*windows);
    program->listenSeconds = 0.05f;
    // Same device as the Platform61Variant1 row, which maps to frm61.
    plug(AppDevice{"p61", 0xD6, 512, 1});
    program->Main();
    clickStart();
    EXPECT_TRUE(program->startDialog().isVisible());
    EXPECT_EQ(program->currentWindow(), nullptr);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QLatin1String("frm61")));
    EXPECT_TRUE(messages()[0].contains(QLatin1String("not part of this version")));
}

TEST_F(WindowTableTest, OneWindowServesPlatforms61And7AndIsReused) {
    // The third argument is the simulated flag; both lookups must return the same window entry.
    EXPECT_EQ(WindowTable::find(61, 1, false)->window, WindowTable::find(7, 2, false)->window);
    // A second lookup by name returns the same pointer, so the table keeps one instance per window
    // rather than building a new one.
    SensorWindow* first = windows->window(QStringLiteral("frm61"));
    EXPECT_EQ(windows->window(QStringLiteral("frm61")), first);
}

TEST_F(WindowTableTest, SimulatedStartsSkipTheCentralUnitTests) {
    // Lookups differ with the flag: (8, 1) has no simulated entry, and (9, 4) has one only when
    // simulated, matching the live Platform9Variant4 row that reports an unknown type.
    EXPECT_EQ(WindowTable::find(8, 1, true), nullptr);
    ASSERT_NE(WindowTable::find(9, 4, true), nullptr);
    EXPECT_EQ(WindowTable::find(9, 4, false), nullptr);
}

TEST_F(WindowTableTest, NetworkStartAddressesTheStationOfTheIdBox) {
    emu::DeviceProfile profile = profileOf(AppDevice{"p61", 0xD6, 512, 1});
    // The unit answers only at bus address 7 and not point to point, so the window appears only if
    // the program addresses the station typed into the ID box.
    profile.busAddress = 7;
    profile.answersPointToPoint = false;
    setUpIdentity(plug(profile), AppDevice{"p61", 0xD6, 512, 1});
    program->Main();
    dialog().optStartMode(1)->click();
    dialog().txbID()->setText(QStringLiteral("7"));
    clickStart();
    ASSERT_NE(shownWindow(), nullptr) << messages().join(QLatin1Char('|')).toStdString();
    // The typed address ends up in SensorBusID as a float.
    EXPECT_EQ(SensorBusID, 7.0f);
}

TEST_F(WindowTableTest, WithTheDialogSwitchedOffTheStoredSettingsStartAtOnce) {
    // With "Dont" set and start mode 0 stored, Main must open the window straight from the
    // settings without emitting startDialogShown.
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Dont"), QStringLiteral("1"));
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("StartMode0"),
                              QStringLiteral("True"));
    plug(AppDevice{"p61", 0xD6, 512, 0});
    bool dialogShown = false;
    QObject::connect(program.get(), &TuvoMain::startDialogShown, [&] { dialogShown = true; });
    program->Main();
    ASSERT_NE(shownWindow(), nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(shownWindow()->mComSet()->isChecked());
}

TEST_F(WindowTableTest, ModbusStartReadsThePartByteThroughTheDeviceLink) {
    emu::DeviceProfile profile = profileOf(AppDevice{"p9", 0x9A, 8192, 5});
    // The unit speaks only Modbus, so the start succeeds only after optComProt(1) is chosen in the
    // dialog.
    profile.protocol = emu::Protocol::Modbus;
    setUpIdentity(plug(profile), AppDevice{"p9", 0x9A, 8192, 5});
    program->Main();
    dialog().optComProt(1)->click();
    clickStart();
    TestWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->name, QStringLiteral("frmM7310Chart"));
}

}  // namespace
