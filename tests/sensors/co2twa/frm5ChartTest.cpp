/*
 * Exercises frm5Chart against an emulated CO2 TWA monitor on a pseudo-terminal for variants 1 to
 * 3. It uses the Co2TwaDeviceTest fixture's helpers: read, send, setRam, ram, ramWord and control.
 * Read tests check how monitor RAM fills the controls and what a send writes back. The edit table
 * pairs each kind of edit with the exact RAM cells the next send must change. Simulated tests
 * check that statuses follow typed values and nothing reaches the device. Helpers drive controls
 * with real key and mouse events, so the window's own focus and edit handlers run.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "ClickAfterEdit.h"
#include "Co2TwaTestSupport.h"
#include "DeviceCommand.h"
#include "DeviceProfile.h"
#include "platform/UserSettings.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

namespace {

// Status boxes show their state in the Base colour, so that role is read here.
QColor background(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

// selectAll makes the typed text replace the old content, and Return commits it as a technician's
// Enter would. The ASSERT returns early when the box is missing.
void typeInto(frm5Chart& w, const QString& name, const char* text) {
    auto* box = w.findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(text));
    QTest::keyClick(box, Qt::Key_Return);
}

// Clicks 4 pixels in from the left, at half the height, rather than at the default centre.
void clickBox(frm5Chart& w, const QString& name) {
    auto* box = w.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// A click on a picker label, the popup answered with an item's caption.
void pick(Co2TwaDeviceTest& t, frm5Chart& w, const char* label, const char* caption) {
    // The answer is queued before the click because the popup is answered while the click is being
    // handled.
    auto* l = w.findChild<QLabel*>(QLatin1String(label));
    ASSERT_NE(l, nullptr);
    t.dialogs.choose(QLatin1String(caption));
    QTest::mouseClick(l, Qt::LeftButton);
}

// Builds the same "name(i)" object names as idx.
QString at(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Names the instances Variant1 to Variant3.
std::string variantName(const ::testing::TestParamInfo<int>& info) {
    return "Variant" + std::to_string(info.param);
}

using frm5ChartReadTest = Co2TwaDeviceTest;

TEST_P(frm5ChartReadTest, ReadFillsEveryControlAsTheMapSays) {
    read();
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(control<QLineEdit>("txbID")->text(), QStringLiteral("12"));
    EXPECT_EQ(control<QLineEdit>("txbSN")->text(), SerialNumberText());
    EXPECT_EQ(control<QLineEdit>("txbVersion")->text(), QString::number(GetParam()));
    EXPECT_EQ(control<QLabel>("lblDisplayMode")->text(), QStringLiteral("CO2"));
    EXPECT_FALSE(control<QCheckBox>("cbxTWAonP0")->isChecked());
    // Indexed by alarm row 0 to 4; the three arrays give each row's expected level, unit and relay
    // tick.
    const char* levels[] = {"0.5", "0.99", "0.8", "10", "20"};
    const char* units[] = {"%", "%", "%", "C", "C"};
    const bool relays[] = {true, false, true, false, false};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(control<QLineEdit>(idx("txbTolvanLevel", r))->text(), QLatin1String(levels[r]))
            << r;
        EXPECT_EQ(control<QLabel>(idx("lblFTolvanunit", r))->text(), QLatin1String(units[r])) << r;
        EXPECT_EQ(control<QCheckBox>(idx("cbxTolvanrelay", r))->isChecked(), relays[r]) << r;
    }
    EXPECT_EQ(control<QLabel>(idx("lblCH_Type", 0))->text(), QStringLiteral("C"));
    EXPECT_EQ(control<QLabel>(idx("lblCH_Type", 1))->text(), QStringLiteral("%"));
}

TEST_P(frm5ChartReadTest, ThePollShowsValuesStatesAndTheCentralUnit) {
    read();
    // Poll returns false on failure; the message shows the status text that explains it.
    ASSERT_TRUE(window->Poll()) << StatusText.toStdString();
    EXPECT_EQ(control<QLineEdit>(idx("txbCHact", 0))->text(), QStringLiteral("23"));
    EXPECT_EQ(control<QLineEdit>(idx("txbCHact", 1))->text(), QStringLiteral("0.1"));
    EXPECT_EQ(control<QLineEdit>(idx("txbCHact", 2))->text(), QStringLiteral("0.75"));
    EXPECT_EQ(control<QLineEdit>("txbTOLVANActTempAenable")->text(), QStringLiteral("Enabled"));
    const bool alarms[] = {true, false, true, false, false};
    for (int r = 0; r < 5; ++r) {
        QLineEdit* status = control<QLineEdit>(idx("txbStatus", r));
        EXPECT_EQ(status->text(), alarms[r] ? QStringLiteral("ALARM") : QStringLiteral("OK")) << r;
        // Each row's status is red while in alarm and green otherwise.
        EXPECT_EQ(background(status), alarms[r] ? frm5Chart::red() : frm5Chart::green()) << r;
    }

    // Monitor RAM is changed between two polls; the second poll must replace the central unit text
    // and the states of rows 0 and 4.
    setRam(14, {0x7F});
    setRam(383, {0x10});
    ASSERT_TRUE(window->Poll());
    EXPECT_EQ(control<QLineEdit>("txbTOLVANActTempAenable")->text(), QStringLiteral("Disabled"));
    EXPECT_EQ(control<QLineEdit>(idx("txbStatus", 0))->text(), QStringLiteral("OK"));
    EXPECT_EQ(control<QLineEdit>(idx("txbStatus", 4))->text(), QStringLiteral("ALARM"));
}

// Cells are set before the read, so the window starts from a stored TWA choice. The send must then
// leave cells 290 and 333 as they were read.
TEST_P(frm5ChartReadTest, TheStoredTwaChoiceRenamesModesAndShowsRowZeroAsTwa) {
    setRam(290, {3});
    setRam(31, {1});
    setRam(333, {243});
    read();
    EXPECT_TRUE(control<QCheckBox>("cbxTWAonP0")->isChecked());
    EXPECT_EQ(control<QLabel>("lblDisplayMode")->text(), QStringLiteral("CO2 TWA"));
    EXPECT_EQ(window->findChild<QAction*>(idx("mDisplayMode", 3))->text(),
              QStringLiteral("CO2 TWA + CO2"));
    // 5500 in thousandths of a percent.
    EXPECT_EQ(control<QLineEdit>(idx("txbTolvanLevel", 0))->text(), QStringLiteral("0.5"));
    send();
    EXPECT_EQ(ram(290), 3);
    EXPECT_EQ(ram(333), 243);
}

// A display mode with no menu item is shown as its raw number, and the send writes it back
// unchanged.
TEST_P(frm5ChartReadTest, AModeWithoutAMenuItemIsShownAndKept) {
    setRam(31, {7});
    read();
    EXPECT_EQ(control<QLabel>("lblDisplayMode")->text(), QStringLiteral("7"));
    send();
    EXPECT_EQ(ram(31), 7);
}

// Only leading digits count: "7x" sends 7 without any status message, and "abc" sends 0.
TEST_P(frm5ChartReadTest, AnIdBoxStillBeingTypedSendsAsTheBoxWouldReadIt) {
    read();
    control<QLineEdit>("txbID")->setText(QStringLiteral("7x"));
    send();
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
    EXPECT_EQ(ram(336), 7);
    control<QLineEdit>("txbID")->setText(QStringLiteral("abc"));
    send();
    EXPECT_EQ(ram(336), 0);
}

TEST_P(frm5ChartReadTest, ASendEndsWithTheSaveToEeprom) {
    read();
    // Counted after the read, so commands the read may issue do not matter; the send must add
    // exactly one save.
    const int saves = line->device().commandCount(emu::DeviceCommand::RamToEeprom);
    send();
    EXPECT_EQ(line->device().commandCount(emu::DeviceCommand::RamToEeprom), saves + 1);
}

// Swaps in a device with another part profile, dropping the old one first. No read comes before
// the action, and action 13 must send exactly one TWA reset and set no status.
TEST_P(frm5ChartReadTest, TwaResetIsSentWithoutAskingTheConfiguration) {
    // A monitor whose protocol has the TWA reset command.
    line.reset();
    line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
        frmCom::ports(), emu::DeviceProfile::ofPart(0xE0), 1, emu::LineClock::Pauses::Skipped);
    window->RunAction(13);
    EXPECT_EQ(line->device().commandCount(emu::DeviceCommand::TwaReset), 1);
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

// The window must be shown for the click on the unit label to reach it. Converting with F = C ×
// 9/5 + 32 gives 10 → 50, 20 → 68, and the measured 22.8 → 73.04, shown as 73.
TEST_P(frm5ChartReadTest, FahrenheitShowsTheValuesAgainAndGoesIntoTheImageAtOnce) {
    read();
    ASSERT_TRUE(window->Poll());
    window->show();
    dialogs.choose(QStringLiteral("Farenheit"));
    QTest::mouseClick(control<QLabel>(idx("lblCH_Type", 0)), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(idx("lblCH_Type", 0))->text(), QStringLiteral("F"));
    EXPECT_EQ(RAMImage[205], 32.0f);
    EXPECT_EQ(RAMImage[207], 32.0f);
    // 10 and 20 degrees C, and the last measured 22.8 C.
    EXPECT_EQ(control<QLineEdit>(idx("txbTolvanLevel", 3))->text(), QStringLiteral("50"));
    EXPECT_EQ(control<QLineEdit>(idx("txbTolvanLevel", 4))->text(), QStringLiteral("68"));
    EXPECT_EQ(control<QLineEdit>(idx("txbCHact", 0))->text(), QStringLiteral("73"));
    EXPECT_EQ(ram(333), 16);
}

// Clicking a unit label of channel 1 or 2 must not ask anything.
TEST_P(frm5ChartReadTest, TheWhiteUnitLabelsOpenNoPopup) {
    read();
    window->show();
    QTest::mouseClick(control<QLabel>(idx("lblCH_Type", 1)), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>(idx("lblCH_Type", 2)), Qt::LeftButton);
    EXPECT_TRUE(dialogs.questions().empty());
}

// Ticking alone changes the window's RAM image, with no send.
TEST_P(frm5ChartReadTest, TickingTheTwaChoiceCommitsAtOnce) {
    read();
    window->show();
    clickBox(*window, QStringLiteral("cbxTWAonP0"));
    EXPECT_EQ(RAMImage[162], 3.0f);
    EXPECT_EQ(RAMImage[205], 243.0f);
    EXPECT_EQ(window->findChild<QAction*>(idx("mDisplayMode", 1))->text(),
              QStringLiteral("CO2 TWA"));
    // Read back in the channel it was shown in, row 0 keeps its level.
    EXPECT_EQ(control<QLineEdit>(idx("txbTolvanLevel", 0))->text(), QStringLiteral("0.5"));
}

// CO2 in ppm, the TWA in %: row 0's unit is that of the channel its level is
// shown in, when the box is ticked and at every refresh.
TEST_P(frm5ChartReadTest, RowZerosUnitFollowsTheChannelItsLevelIsShownIn) {
    // Loads definition 4, under which row 0's level reads as 500 ppm. Ticking shows it as 0.5 %.
    // The typed 1.999 must go out as 5000 + 1999 = 6999 in the word's low 15 bits, since the top
    // bit is masked off before comparing.
    writeDefinition(4);
    read();
    window->show();
    QLabel* unit = control<QLabel>(idx("lblFTolvanunit", 0));
    QLineEdit* level = control<QLineEdit>(idx("txbTolvanLevel", 0));
    EXPECT_EQ(level->text(), QStringLiteral("500"));
    EXPECT_EQ(unit->text(), QStringLiteral("ppm"));

    clickBox(*window, QStringLiteral("cbxTWAonP0"));
    EXPECT_EQ(level->text(), QStringLiteral("0.5"));
    EXPECT_EQ(unit->text(), QStringLiteral("%"));
    EXPECT_EQ(unit->text(), control<QLabel>(idx("lblCH_Type", 2))->text());

    typeInto(*window, idx("txbTolvanLevel", 0), "1.999");
    send();
    EXPECT_EQ(ram(290), 3);
    EXPECT_EQ(ramWord(293) & 0x7FFF, 5000 + 1999);
    read();
    EXPECT_EQ(level->text(), QStringLiteral("1.999"));
    EXPECT_EQ(unit->text(), QStringLiteral("%"));

    // Unticking puts row 0 back in ppm, the same unit as row 1.
    clickBox(*window, QStringLiteral("cbxTWAonP0"));
    EXPECT_EQ(unit->text(), QStringLiteral("ppm"));
    EXPECT_EQ(control<QLabel>(idx("lblFTolvanunit", 1))->text(), QStringLiteral("ppm"));
}

// openHelp is replaced so nothing is opened; it records the file. For variant 2 the name must end
// in help5v2.html.
TEST_P(frm5ChartReadTest, HelpOpensThePageOfTheVariant) {
    read();
    QString opened;
    window->openHelp = [&opened](const QString& file) {
        opened = file;
        return true;
    };
    window->findChild<QAction*>(QStringLiteral("mHelp"))->trigger();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("help5v%1.html").arg(GetParam())))
        << opened.toStdString();
}

// Buttons post their action to the CommandLoop. processEvents lets the queued action run before
// the checks. The high temperature level 30 must be stored as (30 + 50) × 100 = 8000, and
// ActionCode must be back at 0 afterwards.
TEST_P(frm5ChartReadTest, TheButtonsAndExitWorkThroughTheCommandLoop) {
    int closes = 0;
    CommandLoop loop([&closes] { ++closes; });
    window->show();
    loop.attach(window.get());
    QTest::mouseClick(control<QPushButton>("btnReadFromSensor"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(control<QLineEdit>("txbID")->text(), QStringLiteral("12"));
    typeInto(*window, idx("txbTolvanLevel", 4), "30");
    QTest::mouseClick(control<QPushButton>("btnSendToSensor"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ramWord(313), 8000);
    EXPECT_TRUE(dialogs.prompts().isEmpty())
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ActionCode, 0);

    // Exit closes at once, without a posted code.
    window->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
    // The exit callback runs once, through the loop's close function.
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    loop.detach();
}

// One click on "Send to sensor" right after typing a level, with or without
// Enter, sends the typed level.
TEST_P(frm5ChartReadTest, OneClickOnSendRightAfterTypingSendsTheTypedLevel) {
    namespace kit = click_after_edit;
    // Attaching a loop is needed here because the click's action runs through it.
    read();
    CommandLoop loop([] {});
    loop.attach(window.get());
    ASSERT_TRUE(kit::showActive(*window));
    auto* level = control<QLineEdit>(idx("txbTolvanLevel", 4));
    auto* send = control<QPushButton>("btnSendToSensor");
    // The high temperature level in hundredths of a degree above -50.
    for (const auto& [typed, enter, word] :
         {std::tuple{"30", false, 8000}, std::tuple{"25", true, 7500}}) {
        SCOPED_TRACE(typed);
        kit::typeInto(level, QLatin1String(typed), enter);
        kit::clickWithReleaseWaiting(send);
        // Waits until the word is written, the loop is idle and the posted code is cleared, since
        // the click's action runs asynchronously.
        EXPECT_TRUE(kit::waitUntil([&, word = word] {
            return ramWord(313) == word && !loop.actionRunning() && ActionCode == 0;
        }));
    }
    loop.detach();
}

// The wait window or a message box taking the focus from a box being
// edited is not the technician leaving it.
TEST_P(frm5ChartReadTest, AnotherWindowTakingTheFocusFromALevelStartsNoCommit) {
    namespace kit = click_after_edit;
    read();
    ASSERT_TRUE(kit::showActive(*window));
    auto* level = control<QLineEdit>(idx("txbTolvanLevel", 4));
    kit::typeInto(level, QStringLiteral("30"), false);
    // The whole RAM image is copied so any change caused by the focus loss shows up in the
    // comparison.
    const auto image = RAMImage;
    ASSERT_TRUE(kit::otherWindowTakesFocus(*window));
    QCoreApplication::processEvents();
    // A white background and an unchanged image show that no commit started.
    EXPECT_EQ(background(level), QColor(Qt::white));
    EXPECT_TRUE(image == RAMImage);
}

// ApplyStartMode(false, false) must leave the item ticked. Each trigger flips the tick and stores
// "1" when unticked and "0" when ticked, under the application's Start/Dont setting.
TEST_P(frm5ChartReadTest, TheStartDialogSwitchIsStoredWhereTheStartDialogReadsIt) {
    QAction* comSet = window->findChild<QAction*>(QStringLiteral("mComSet"));
    window->ApplyStartMode(false, false);
    ASSERT_TRUE(comSet->isChecked());
    const auto stored = [] {
        return UserSettings::GetSetting(UserSettings::applicationName(), QStringLiteral("Start"),
                                        QStringLiteral("Dont"), QString());
    };
    comSet->trigger();
    EXPECT_EQ(stored(), QStringLiteral("1"));
    EXPECT_FALSE(comSet->isChecked());
    comSet->trigger();
    EXPECT_EQ(stored(), QStringLiteral("0"));
    EXPECT_TRUE(comSet->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Monitor, frm5ChartReadTest, ::testing::Values(1, 2, 3), variantName);

// An edit of one kind of control, and the device cells that the following
// send changes (besides the variant cell, which a send always sets to 3).
struct Edit {
    // Used as the SCOPED_TRACE label, so a failure names the edit.
    const char* name;
    std::function<void(Co2TwaDeviceTest&, frm5Chart&)> edit;
    // Address to expected byte after the send, for every cell the edit changes.
    std::map<int, int> changed;
};

class frm5ChartEditTest : public Co2TwaDeviceTest {
public:
    // One static table, built on first use and walked by the send suite.
    static const std::vector<Edit>& edits();
};

const std::vector<Edit>& frm5ChartEditTest::edits() {
    // clang-format off
    static const std::vector<Edit> table{
        {"MainAlarmLevel", [](auto&, auto& w) { typeInto(w, at("txbTolvanLevel", 1), "0.5"); },
            {{296, 0x15}, {297, 0x72}, {298, 0x15}, {299, 0x7C}}},
        {"PreAlarmLevelKeepsFlags", [](auto&, auto& w) { typeInto(w, at("txbTolvanLevel", 0), "0.6"); },
            {{292, 0xD6}, {294, 0xE0}}},
        {"TempLowLevel", [](auto&, auto& w) { typeInto(w, at("txbTolvanLevel", 3), "12"); },
            {{306, 0x18}, {307, 0x38}, {308, 0x18}, {309, 0x9C}}},
        {"TempHighLevel", [](auto&, auto& w) { typeInto(w, at("txbTolvanLevel", 4), "30"); },
            {{311, 0x1E}, {312, 0xDC}, {313, 0x1F}, {314, 0x40}}},
        {"RelayThreeOn", [](auto&, auto& w) { clickBox(w, at("cbxTolvanrelay", 3)); },
            {{317, 0xED}}},
        {"RelayZeroOff", [](auto&, auto& w) { clickBox(w, at("cbxTolvanrelay", 0)); },
            {{317, 0xE4}}},
        {"TwaChoice", [](auto&, auto& w) { clickBox(w, QStringLiteral("cbxTWAonP0")); },
            {{290, 3}, {333, 243}}},
        {"NetworkId", [](auto&, auto& w) { typeInto(w, QStringLiteral("txbID"), "7"); },
            {{336, 7}}},
        {"DisplayMode", [](auto& t, auto& w) { pick(t, w, "lblDisplayMode", "TEMP + CO2"); },
            {{31, 3}}},
        {"Fahrenheit", [](auto& t, auto& w) { pick(t, w, "lblCH_Type(0)", "Farenheit"); },
            {{333, 32}, {335, 32}}},
    };
    // clang-format on
    return table;
}

class frm5ChartSendTest : public frm5ChartEditTest {};

// For each edit: snapshot RAM, apply the edit, send, and collect every cell whose value changed.
// The collected set must equal the expected cells exactly, so any extra write fails.
TEST_P(frm5ChartSendTest, EachEditSendsExactlyItsCells) {
    read();
    window->show();
    for (const Edit& e : edits()) {
        SCOPED_TRACE(e.name);
        const std::map<int, int> before = ramSnapshot();
        e.edit(*this, *window);
        send();
        ASSERT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
        std::map<int, int> expected = e.changed;
        // A send writes 3 to cell 354, so that cell counts as changed only when the variant read
        // there is not 3. Variant 3 expects no change in it.
        if (before.at(354) != 3) expected[354] = 3;
        std::map<int, int> changed;
        for (const auto& [address, value] : ramSnapshot())
            if (before.at(address) != value) changed[address] = value;
        EXPECT_EQ(changed, expected);
        // The next edit starts from the monitor as it was read.
        fillMonitor();
        // After fillMonitor, writing the variant back into cell 354 restores the monitor as it was
        // first read.
        setRam(354, {static_cast<std::uint8_t>(GetParam())});
        read();
    }
}

INSTANTIATE_TEST_SUITE_P(Monitor, frm5ChartSendTest, ::testing::Values(1, 2, 3), variantName);

using frm5ChartSimulatedTest = Co2TwaDeviceTest;

// The level counts as reached when the value equals it: 0.10 against 0.1 is ALARM, and 0.09 is OK.
TEST_P(frm5ChartSimulatedTest, ATypedValueTurnsItsRowRedAtTheThreshold) {
    read();
    window->show();
    QTest::mouseClick(window->cbxSimulated(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(window->isSimulated());
    typeInto(*window, at("txbTolvanLevel", 1), "0.1");
    typeInto(*window, at("txbCHact", 1), "0.10");
    QLineEdit* status = control<QLineEdit>(idx("txbStatus", 1));
    window->Simulate();
    EXPECT_EQ(status->text(), QStringLiteral("ALARM"));
    EXPECT_EQ(background(status), frm5Chart::red());
    typeInto(*window, at("txbCHact", 1), "0.09");
    window->Simulate();
    EXPECT_EQ(status->text(), QStringLiteral("OK"));
    EXPECT_EQ(background(status), frm5Chart::green());
}

TEST_P(frm5ChartSimulatedTest, NothingReachesTheDeviceWhileSimulated) {
    read();
    window->SimMode(true);
    const std::size_t frames = line->device().frameLog().size();
    // Each action code, then Simulate, runs while simulated; the frame count must not grow.
    for (int code : {1, 3, 6, 7, 10, 13}) window->RunAction(code);
    window->Simulate();
    // Without a configuration byte in the image the window asks nobody.
    ClearImages(30);
    window->Simulate();
    EXPECT_EQ(line->device().frameLog().size(), frames);
}

// Before simulation the box ignores typing: "5" leaves "21". In simulation the text turns yellow
// and the typed 15 replaces the value.
TEST_P(frm5ChartSimulatedTest, ChannelBoxesTakeTypingOnlyWhileSimulated) {
    read();
    window->show();
    QLineEdit* temp = control<QLineEdit>(idx("txbCHact", 0));
    temp->setText(QStringLiteral("21"));
    temp->setFocus();
    QTest::keyClicks(temp, QStringLiteral("5"));
    EXPECT_EQ(temp->text(), QStringLiteral("21"));
    window->SimMode(true);
    EXPECT_EQ(textColour(temp), frm5Chart::yellow());
    typeInto(*window, at("txbCHact", 0), "15");
    EXPECT_EQ(temp->text(), QStringLiteral("15"));
}

// The window must be active so that setFocus delivers focus events. Focusing the central unit box
// flips it between Enabled and Disabled only after SimMode(true).
TEST_P(frm5ChartSimulatedTest, FocusingTheCentralUnitBoxTogglesItOnlyWhileSimulated) {
    read();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* central = control<QLineEdit>("txbTOLVANActTempAenable");
    QLineEdit* id = control<QLineEdit>("txbID");
    central->setText(QStringLiteral("Enabled"));
    central->setFocus();
    id->setFocus();
    EXPECT_EQ(central->text(), QStringLiteral("Enabled"));
    window->SimMode(true);
    EXPECT_EQ(textColour(central), QColor(Qt::white));
    central->setFocus();
    EXPECT_EQ(central->text(), QStringLiteral("Disabled"));
    id->setFocus();
    central->setFocus();
    EXPECT_EQ(central->text(), QStringLiteral("Enabled"));
}

// Row 2 keeps the ALARM from the last poll even with a level of 5 and a value of 0, while row 1
// turns OK.
TEST_P(frm5ChartSimulatedTest, TheHiddenTwaRowKeepsItsStateWhileSimulated) {
    read();
    ASSERT_TRUE(window->Poll());
    window->SimMode(true);
    QLineEdit* hidden = control<QLineEdit>(idx("txbStatus", 2));
    ASSERT_EQ(hidden->text(), QStringLiteral("ALARM"));
    control<QLineEdit>(idx("txbCHact", 1))->setText(QStringLiteral("0"));
    control<QLineEdit>(idx("txbTolvanLevel", 2))->setText(QStringLiteral("5"));
    window->Simulate();
    EXPECT_EQ(hidden->text(), QStringLiteral("ALARM"));
    EXPECT_EQ(control<QLineEdit>(idx("txbStatus", 1))->text(), QStringLiteral("OK"));
}

// Unticked, row 0 compares channel 1's 0.9 with level 0.5 and shows ALARM. Ticked, it compares the
// TWA box's 0.1 with the same level and shows OK.
TEST_P(frm5ChartSimulatedTest, RowZeroFollowsTheTwaBoxWhenTicked) {
    read();
    window->show();
    window->SimMode(true);
    control<QLineEdit>(idx("txbTolvanLevel", 0))->setText(QStringLiteral("0.5"));
    control<QLineEdit>(idx("txbCHact", 1))->setText(QStringLiteral("0.9"));
    control<QLineEdit>(idx("txbCHact", 2))->setText(QStringLiteral("0.1"));
    QLineEdit* status = control<QLineEdit>(idx("txbStatus", 0));
    window->Simulate();
    EXPECT_EQ(status->text(), QStringLiteral("ALARM"));
    control<QCheckBox>("cbxTWAonP0")->setChecked(true);
    window->Simulate();
    EXPECT_EQ(status->text(), QStringLiteral("OK"));
}

INSTANTIATE_TEST_SUITE_P(Monitor, frm5ChartSimulatedTest, ::testing::Values(1, 2, 3), variantName);

}  // namespace
