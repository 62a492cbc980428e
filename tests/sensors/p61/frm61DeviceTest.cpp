/*
 * Drives the sensor window against an emulated device on a pseudo-terminal. Each test plugs a
 * device definition, opens the window connected and reads it. It then edits controls, sends, and
 * compares the device's own EEPROM cell by cell against a copy taken before the send, so any cell
 * written beyond the expected ones fails at its address. Poll tests write device RAM and check the
 * value, status and alarm boxes. Loop tests attach a CommandLoop so clicks and ticks go through
 * the program's action handling. Simulated tests require the device's frame log to stay empty.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <map>

#include "ClickAfterEdit.h"
#include "DeviceCommand.h"
#include "P61Devices.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// The window against an emulated device on a pseudo-terminal, as the PC
// talks to it: read, edit, send, and what the device ends up holding.
class frm61DeviceTest : public P61Test {
protected:
    // Every device test starts here. Plugging must come before OpenWindow so the window finds the
    // device. A failed first read reports the status text. The status is cleared afterwards so
    // later assertions see only the messages of the step under test.
    std::unique_ptr<frm61> openOn(const P61Device& d) {
        Plug(d);
        auto w = OpenWindow(false);
        EXPECT_TRUE(w->ActionSensorRead()) << StatusText.toStdString();
        EXPECT_FALSE(w->isSimulated());
        StatusText.clear();
        return w;
    }
    // Returns a label's text, or the line edit's when no label has that name. A name matching
    // neither dereferences a null result, so callers pass only names of controls the window has.
    QString text(const frm61& w, const QString& name) {
        if (auto* l = Find<QLabel>(w, name)) return l->text();
        return Find<QLineEdit>(w, name)->text();
    }
    // Reads the emulated device's memory, not the program's EEImage, so it shows what actually
    // reached the device. eepromSize decides how many cells are read: 512 unless a test raises it.
    std::vector<std::uint8_t> eeprom() { return m_line->device().eeprom(0, eepromSize); }
    // The device's EEPROM differs from before exactly at the listed cells.
    void expectChanged(const std::vector<std::uint8_t>& before,
                       const std::map<int, std::uint8_t>& changed) {
        const std::vector<std::uint8_t> after = eeprom();
        // Cells absent from changed must equal their value before the send, so one extra written
        // cell fails at that address.
        for (int a = 0; a < eepromSize; ++a) {
            const auto c = changed.find(a);
            const std::uint8_t expected = c == changed.end() ? before[a] : c->second;
            EXPECT_EQ(after[a], expected) << "EEPROM " << a;
        }
    }
    // Platform-7 tests raise this to 1024 before reading, so cell 1023 is covered.
    int eepromSize = 512;
};

TEST_F(frm61DeviceTest, Platform61ReadFillsTheControlsAndSendWritesOnlyTheEdits) {
    const P61Device d = Monitor61(0);
    auto w = openOn(d);
    EXPECT_EQ(text(*w, "txbID"), QStringLiteral("5"));
    EXPECT_EQ(text(*w, "txbSN"), QStringLiteral("21401234"));
    const char* const shownSlots[] = {"TEMP", "CO2", "O2", "CH0"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(text(*w, indexed("lblDisp", p)), QLatin1String(shownSlots[p]));
    EXPECT_EQ(text(*w, indexed("txbAlarm061Level", 2)), QStringLiteral("19"));

    const auto before = eeprom();
    Find<QLineEdit>(*w, QStringLiteral("txbID"))->setText(QStringLiteral("9"));
    // Display codes share byte 50: slot 0 takes the low nibble and slot 1 the high one. Codes 6
    // and 4 therefore give 0x46.
    Pick(*w, indexed("lblDisp", 0), 6);
    Pick(*w, indexed("lblDisp", 1), 4);
    // Levels are sent in hundredths: 17.5 is 1750, split into 6 (1750/256) at cell 84 and 214 at
    // cell 85.
    Find<QLineEdit>(*w, indexed("txbAlarm061Level", 3))->setText(QStringLiteral("17.5"));
    // Counting before the write lets the test require exactly one EepromToRam command per send.
    const int saves = m_line->device().commandCount(emu::DeviceCommand::EepromToRam);
    ASSERT_TRUE(w->ActionSensorWrite()) << StatusText.toStdString();
    // ID 9 lands in cell 32. The untouched level words and every other cell must keep their old
    // bytes.
    expectChanged(before, {{32, 9}, {50, 0x46}, {84, 1750 / 256}, {85, 1750 % 256}});
    EXPECT_EQ(m_line->device().commandCount(emu::DeviceCommand::EepromToRam), saves + 1);
    EXPECT_TRUE(m_line->device().eepromLocked());
}

TEST_F(frm61DeviceTest, Platform7ReadFillsTheControlsAndSendWritesTheMappedCells) {
    // Platform-7 devices hold 1024 cells, and cell 1023 is expected to change below.
    eepromSize = 1024;
    const P61Device d = Sensor7(1);
    auto w = openOn(d);
    EXPECT_EQ(text(*w, "txbID"), QStringLiteral("7"));
    EXPECT_EQ(text(*w, "txbSN"), QStringLiteral("18477881"));
    EXPECT_EQ(text(*w, indexed("lblAlarm7Channel", 0)), QStringLiteral("CO2"));
    EXPECT_EQ(text(*w, indexed("lblAlarm7Level", 0)), QStringLiteral("1000"));
    EXPECT_EQ(text(*w, indexed("lblAlarm7Slope", 2)), QStringLiteral("<"));

    const auto before = eeprom();
    // Clicking the slope label toggles row 1's slope. After the send, its byte at 842 reads 0x81
    // and cells 844–845 take 0x3F and 0xFF.
    QTest::mouseClick(Find(*w, indexed("lblAlarm7Slope", 1)), Qt::LeftButton);
    // Level 8 in row 1's temperature channel goes out as 800 hundredths, which is 3 at cell 840
    // and 32 at cell 841.
    Find<QLineEdit>(*w, indexed("lblAlarm7Level", 1))->setText(QStringLiteral("8"));
    // Picking code 4 for row 0's channel turns its byte at 925 into 0x34.
    Pick(*w, indexed("lblAlarm7Channel", 0), 4);
    Find<QLineEdit>(*w, QStringLiteral("txbID"))->setText(QStringLiteral("12"));
    // On platform 7 each display slot has a byte of its own, starting at 385. Slot 3 is cell 388
    // and takes code 6 whole.
    Pick(*w, indexed("lblDisp", 3), 6);
    ASSERT_TRUE(w->ActionSensorWrite()) << StatusText.toStdString();
    // The ID lives at cell 16 on platform 7, against 32 on platform 61.
    expectChanged(before, {{16, 12},
                           {388, 6},
                           {840, 800 / 256},
                           {841, 800 % 256},
                           {842, 0x81},
                           {844, 0x3F},
                           {845, 0xFF},
                           {925, 0x34},
                           {1023, 2}});
    EXPECT_TRUE(m_line->device().eepromLocked());
}

// One click on "Send to sensor" right after typing a level, with or without
// Enter, sends the typed level.
TEST_F(frm61DeviceTest, OneClickOnSendRightAfterTypingSendsTheTypedLevel) {
    using namespace click_after_edit;
    auto w = openOn(Monitor61(0));
    // An empty callback is enough here. Attaching the loop routes the button click through the
    // program's command handling.
    CommandLoop loop([] {});
    loop.attach(w.get());
    // The wait window of the read goes, as after every action.
    Common::ShowMessage(QString());
    // The window must be active for the typed keys and the click to reach it.
    ASSERT_TRUE(showActive(*w));
    auto* level = Find<QLineEdit>(*w, indexed("txbAlarm061Level", 3));
    auto* send = Find<QAbstractButton>(*w, QStringLiteral("btnSendToSensor"));
    // Each pass types a level and clicks once. "17.5" without Enter must arrive as 1750, and
    // "16.25" with Enter as 1625, in cells 84–85.
    for (const auto& [typed, enter, hundredths] :
         {std::tuple{"17.5", false, 1750}, std::tuple{"16.25", true, 1625}}) {
        SCOPED_TRACE(typed);
        typeInto(level, QLatin1String(typed), enter);
        clickWithReleaseWaiting(send);
        // The send runs under the loop, not inside the click. The test therefore waits until the
        // device word equals the typed hundredths, no action is running and ActionCode is back to
        // 0.
        EXPECT_TRUE(waitUntil([&] {
            const auto e = eeprom();
            return e[84] * 256 + e[85] == hundredths && !loop.actionRunning() && ActionCode == 0;
        }));
    }
    loop.detach();
}

// The wait window or a message box taking the focus from a box being
// edited is not the technician leaving it.
TEST_F(frm61DeviceTest, AnotherWindowTakingTheFocusFromALevelStartsNoCommit) {
    using namespace click_after_edit;
    auto w = openOn(Monitor61(0));
    // The wait window of the read goes, as after every action.
    Common::ShowMessage(QString());
    ASSERT_TRUE(showActive(*w));
    auto* level = Find<QLineEdit>(*w, indexed("txbAlarm061Level", 3));
    // The comma form is not yet normalised, so any commit would show both in the box text and in
    // the memory image.
    typeInto(level, QStringLiteral("17,5"), false);
    // Copy of the program's EEPROM image, proving below that no commit stored the level.
    const auto image = EEImage;
    ASSERT_TRUE(otherWindowTakesFocus(*w));
    QCoreApplication::processEvents();
    // The text stays unnormalised and the background white, so focus loss to another window
    // triggered neither the commit nor its recolouring.
    EXPECT_EQ(level->text(), QStringLiteral("17,5"));
    EXPECT_EQ(level->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(image == EEImage);
}

TEST_F(frm61DeviceTest, Platform61Variant1SendsIdAndDisplayAndLeavesTheAlarmCells) {
    auto w = openOn(Monitor61(1));
    EXPECT_EQ(text(*w, indexed("lblDisp", 1)), QStringLiteral("CO2"));
    const auto before = eeprom();
    Find<QLineEdit>(*w, QStringLiteral("txbID"))->setText(QStringLiteral("21"));
    // Code 5 goes into byte 51's low nibble. The high nibble, slot 3, is 0 on this device, giving
    // 0x05.
    Pick(*w, indexed("lblDisp", 2), 5);
    Find<QLineEdit>(*w, indexed("txbAlarm061Level", 0))->setText(QStringLiteral("4"));
    ASSERT_TRUE(w->ActionSensorWrite()) << StatusText.toStdString();
    // Only the ID and display byte change: variant 1 sends no alarm levels, so the typed level 4
    // reaches no cell.
    expectChanged(before, {{32, 21}, {51, 0x05}});
}

TEST_F(frm61DeviceTest, Platform7PollShowsValuesStatusAndAlarms) {
    eepromSize = 1024;
    auto w = openOn(Sensor7(2));
    // RAM words, high byte first, from address 20. 0x07D0 = 2000 hundredths of a degree shows as
    // "20", 0x04B0 = 1200 as "1200" ppm, and 0x082A = 2090 as "20.9".
    m_line->device().setRam(20, {0x07, 0xD0, 0x04, 0xB0, 0x08, 0x2A});
    // The status byte sits at RAM 67. Here 0x82 reads as warming up and is drawn in the alarm
    // colour.
    m_line->device().setRam(67, {0x82});
    ASSERT_TRUE(w->Poll()) << StatusText.toStdString();
    EXPECT_EQ(text(*w, indexed("txbCHact", 0)), QStringLiteral("20"));
    EXPECT_EQ(text(*w, indexed("txbCHact", 1)), QStringLiteral("1200"));
    EXPECT_EQ(text(*w, indexed("txbCHact", 2)), QStringLiteral("20.9"));
    auto* status = Find<QLabel>(*w, indexed("txbCHact", 5));
    EXPECT_EQ(status->text(), QStringLiteral("Warming up "));
    EXPECT_EQ(status->palette().color(QPalette::Text), frm61::alarmColour());
    // The pre box alarms because CO2 1200 exceeds row 0's level 1000. The main rows stay clear.
    EXPECT_EQ(text(*w, "txbAlarm7StatusPre"), QStringLiteral("ALARM"));
    EXPECT_EQ(text(*w, "txbAlarm7StatusMain"), QStringLiteral("OK"));
}

TEST_F(frm61DeviceTest, Platform61Variant1PollReadsTheChannelValues) {
    auto w = openOn(Monitor61(1));
    // Variant 1 reads 0x00D7 = 215 as "21.5" and 0x0264 = 612 as "612".
    m_line->device().setRam(20, {0x00, 0xD7, 0x02, 0x64});
    ASSERT_TRUE(w->Poll()) << StatusText.toStdString();
    EXPECT_EQ(text(*w, indexed("txbCHact", 0)), QStringLiteral("21.5"));
    EXPECT_EQ(text(*w, indexed("txbCHact", 1)), QStringLiteral("612"));
}

// Variant 1's CO2 row: the value and its unit both as the unit's case byte
// (EEPROM 223) gives them.
struct Co2UnitCase {
    const char* name;
    // Written to EEPROM 223 before the device is plugged.
    std::uint8_t caseByte;
    const char* value;  // of the word 612
    const char* unit;
};

// Failure output names each case by its name rather than its bytes.
void PrintTo(const Co2UnitCase& c, std::ostream* os) {
    *os << c.name;
}

class frm61Co2UnitTest : public frm61DeviceTest,
                         public ::testing::WithParamInterface<Co2UnitCase> {};

TEST_P(frm61Co2UnitTest, Variant1ShowsCo2InTheUnitItIsConvertedWith) {
    const Co2UnitCase& c = GetParam();
    P61Device d = Monitor61(1);
    // Appended to the device definition before openOn, so the first read already sees the case
    // byte.
    d.eeprom.push_back({223, c.caseByte});
    auto w = openOn(d);
    // Only the CO2 word at RAM 22 is set. The case byte scales the raw 612 to "612", "61.2" or
    // "6.12".
    m_line->device().setRam(22, {0x02, 0x64});
    ASSERT_TRUE(w->Poll()) << StatusText.toStdString();
    EXPECT_EQ(text(*w, indexed("txbCHact", 1)), QLatin1String(c.value));
    EXPECT_EQ(text(*w, indexed("lblCH_Type", 1)), QLatin1String(c.unit));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CaseBytes, frm61Co2UnitTest, ::testing::Values(
    Co2UnitCase{"WholePpm",              0x10, "612",  "ppm"},
    Co2UnitCase{"TenthsOfPpm",           0x13, "61.2", "ppm"},
    Co2UnitCase{"HundredthsOfAPercent",  0x16, "6.12", "%"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(frm61DeviceTest, APollWithoutADeviceFails) {
    auto w = openOn(Monitor61(0));
    // With the line no longer answering, Poll must report failure rather than keep the values
    // already shown.
    m_line->device().unplug();
    EXPECT_FALSE(w->Poll());
}

// Simulated, the window sends nothing: no read or send posted by any means,
// and no live channel read of variant 1.
class frm61SimulatedDeviceTest : public frm61DeviceTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(frm61SimulatedDeviceTest, SimulatedModeSendsNothingToTheDevice) {
    auto w = openOn(Monitor61(GetParam()));
    // Simulated mode is entered after the connected read. Clearing the frame log next makes the
    // count below cover only what happens while simulated.
    w->SimMode(true);
    StatusText.clear();
    m_line->device().frameLog().clear();
    auto* co2 = Find<QLineEdit>(*w, indexed("txbCHact", 1));
    // CO2 in % on variant 0, in ppm on variant 1.
    const QString typed = GetParam() == 0 ? QStringLiteral("0.9") : QStringLiteral("900");
    co2->setFocus();
    co2->setText(typed);
    // Enter commits the typed value. The box must keep it rather than show a value read from the
    // device.
    QTest::keyClick(co2, Qt::Key_Return);
    EXPECT_EQ(co2->text(), typed);
    w->Simulate();
    EXPECT_TRUE(w->Poll());
    // Every listed action code is run, and none may put a frame on the line.
    for (int code : {1, 3, 6, 7, 10, 11, 12}) w->RunAction(code);
    EXPECT_EQ(m_line->device().frameLog().size(), 0u) << m_line->device().frameLog().dump();
}

INSTANTIATE_TEST_SUITE_P(Platform61, frm61SimulatedDeviceTest, ::testing::Values(0, 1),
                         [](const auto& info) { return "Variant" + std::to_string(info.param); });

}  // namespace

namespace {

// The window under the program's command loop, clicked as a technician does.
class frm61LoopTest : public frm61DeviceTest {
protected:
    // The loop is destroyed before the base teardown runs, so it no longer refers to the window or
    // line that teardown releases.
    void TearDown() override {
        m_loop.reset();
        frm61DeviceTest::TearDown();
    }
    void attach(frm61& w) {
        // Each attach builds a fresh loop. Assigning the new one destroys any loop attached
        // before.
        m_loop = std::make_unique<CommandLoop>([] {});
        m_loop->attach(&w);
    }
    std::unique_ptr<CommandLoop> m_loop;
};

TEST_F(frm61LoopTest, ReadFromSensorButtonFillsTheWindowWithoutAMessage) {
    Plug(Sensor7(2));
    auto w = OpenWindow(false);
    attach(*w);
    // The cell changes after the window opened, so ID 19 can only come from the read the button
    // performs.
    m_line->device().setEeprom(16, {19});
    QTest::mouseClick(Find(*w, QStringLiteral("btnReadFromSensor")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ActionCode, 0);
    EXPECT_EQ(Find<QLineEdit>(*w, QStringLiteral("txbID"))->text(), QStringLiteral("19"));
    EXPECT_FALSE(w->isSimulated());
    // A successful read opens no prompt. If one appears, the joined prompts show which.
    EXPECT_TRUE(m_dialogs.prompts().isEmpty()) << m_dialogs.prompts().join('|').toStdString();
}

TEST_F(frm61LoopTest, AFailedPollSwitchesToSimulatedMode) {
    Plug(Monitor61(0));
    auto w = OpenWindow(false);
    attach(*w);
    m_line->device().unplug();
    // One tick polls the device. With none answering, the poll fails, and the window switches to
    // simulated mode, retitles itself and shows exactly one prompt.
    m_loop->tick();
    EXPECT_TRUE(w->isSimulated());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ventora Simulated mode"));
    EXPECT_EQ(m_dialogs.prompts(),
              QStringList{QStringLiteral("No sensor detected, entering simulated mode.")});
}

}  // namespace
