// The frame's controls as a technician uses them, without a device: which
// items post which code (with or without the wait window), codes a window
// does not run, the simulated check box, the editing convention, txbID, the
// pickers, mComSet, help and Exit.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <ostream>

#include "SensorFrameTest.h"
#include "ventora/app/ActionCodes.h"

using namespace ventora;
using namespace ventora::sensors;

namespace {

// Fixture for the control tests on the pseudo-terminal device; its helpers read the state a
// control leaves behind instead of letting the command loop act on it.
class SensorFrameControlsTest : public SensorFrameTest {
protected:
    // The window with a loop that never runs (detached), so that what a
    // control posts stays in ActionCode.
    FrameTestWindow& openIdle(ActionPolicy policy = frm61Policy()) {
        open(std::move(policy));
        loop->detach();
        StatusText.clear();
        return *window;
    }
    // frmMsg::instance() is checked first because no wait window may have been made yet; only one
    // that exists and is visible counts as shown.
    bool waitWindowShown() const { return frmMsg::instance() && frmMsg::instance()->isVisible(); }
    // Base and Text are the two palette roles the frame recolours while a box is edited, committed
    // or simulated.
    QColor base(QLineEdit* box) const { return box->palette().color(QPalette::Base); }
    QColor text(QLineEdit* box) const { return box->palette().color(QPalette::Text); }
};

// One menu item: its object name, the code its trigger must post and whether the "Please wait"
// window must appear.
struct PostingCase {
    const char* name;
    const char* control;
    int code;
    bool pleaseWait;
};
// Gives gtest the case name to print in failure messages instead of the struct's bytes.
void PrintTo(const PostingCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuPostingTest : public SensorFrameControlsTest,
                        public ::testing::WithParamInterface<PostingCase> {};

// The loop is detached, so after trigger() ActionCode still holds what the item posted; when the
// wait window is expected it must carry the "Please wait" label.
TEST_P(MenuPostingTest, TheItemPostsItsCodeWithOrWithoutTheWaitWindow) {
    const PostingCase& c = GetParam();
    openIdle();
    auto* item = window->findChild<QAction*>(QLatin1String(c.control));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(ActionCode, c.code);
    EXPECT_EQ(waitWindowShown(), c.pleaseWait);
    if (c.pleaseWait) {
        EXPECT_EQ(frmMsg::instance()->Label1()->text(), QStringLiteral("Please wait"));
    }
}

// Every posting item of frm61Policy with its code: Temperature, CO2Span, O2Zero and O2Span post
// without the wait window and the rest show it; code 2 is not here and appears among the codes
// frm61 ignores. The generator turns each case name into the test's suffix, so names must stay
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Frm61Items, MenuPostingTest,
                         ::testing::Values(PostingCase{"ReadFromSensor", "mReadfromsensor", 1,
                                                       true},
                                           PostingCase{"SendToSensor", "mSendtosensor", 3, true},
                                           PostingCase{"LoadSettings", "mLoadsettings", 4, true},
                                           PostingCase{"SaveSettings", "mSavesettings", 5, true},
                                           PostingCase{"Temperature", "mCalTemp", 6, false},
                                           PostingCase{"CO2Zero", "mCalCO2zero", 7, true},
                                           PostingCase{"FreshAir", "mCalCO2Background", 8, true},
                                           PostingCase{"OtherGas", "mCalCO2Other", 9, true},
                                           PostingCase{"CO2Span", "mCalCO2span", 10, false},
                                           PostingCase{"O2Zero", "mCalO2zero", 11, false},
                                           PostingCase{"O2Span", "mCalO2span", 12, false},
                                           PostingCase{"TWAReset", "mTWAreset", 13, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The policy is held as a factory so each test builds its own policy when it runs.
struct ButtonCase {
    const char* name;
    std::function<ActionPolicy()> policy;
    bool pleaseWait;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonPostingTest : public SensorFrameControlsTest,
                          public ::testing::WithParamInterface<ButtonCase> {};

// Both buttons are checked in one window; the wait window is unloaded between the clicks so the
// second check sees only what the send button showed.
TEST_P(ButtonPostingTest, ReadAndSendButtonsPostOneAndThree) {
    const ButtonCase& c = GetParam();
    openIdle(c.policy());
    QTest::mouseClick(window->btnReadFromSensor(), Qt::LeftButton);
    EXPECT_EQ(ActionCode, 1);
    EXPECT_EQ(waitWindowShown(), c.pleaseWait);
    frmMsg::unload();
    QTest::mouseClick(window->btnSendToSensor(), Qt::LeftButton);
    EXPECT_EQ(ActionCode, 3);
    EXPECT_EQ(waitWindowShown(), c.pleaseWait);
}

// Frm61 and Frm5 show the wait window for both buttons, Frm6 for neither.
INSTANTIATE_TEST_SUITE_P(Windows, ButtonPostingTest,
                         ::testing::Values(ButtonCase{"Frm61", frm61Policy, true},
                                           ButtonCase{"Frm5ThroughItsMenu", frm5Policy, true},
                                           ButtonCase{"Frm6WithoutWait", frm6Policy, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A code that the given window's policy does not run.
struct IgnoredCase {
    const char* name;
    std::function<ActionPolicy()> policy;
    int code;
};
void PrintTo(const IgnoredCase& c, std::ostream* os) {
    *os << c.name;
}

class IgnoredCodeTest : public SensorFrameControlsTest,
                        public ::testing::WithParamInterface<IgnoredCase> {};

// Here the loop stays attached: post() lets it take the code, so ActionCode returns to 0, and the
// window must then show no message, ask nothing, read or update no form and leave StatusText
// empty.
TEST_P(IgnoredCodeTest, RunsNothingAndSaysNothing) {
    const IgnoredCase& c = GetParam();
    open(c.policy());
    post(c.code);
    EXPECT_EQ(ActionCode, 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_dialogs.questions().empty());
    // Any form read, update or update-init makes this sum nonzero.
    EXPECT_EQ(window->formReads + window->formUpdates + window->formUpdateInits, 0);
    EXPECT_TRUE(StatusText.isEmpty());
}

// Codes 2 and 15 are ignored by frm61, 11 and 12 by frm5, 2 by the frm5 chart window, and 13 and
// 17 by frm6.
INSTANTIATE_TEST_SUITE_P(Codes, IgnoredCodeTest,
                         ::testing::Values(IgnoredCase{"Frm61Code2", frm61Policy, 2},
                                           IgnoredCase{"Frm61Code15", frm61Policy, 15},
                                           IgnoredCase{"Frm5Code11", frm5Policy, 11},
                                           IgnoredCase{"Frm5Code12", frm5Policy, 12},
                                           IgnoredCase{"Frm5ChartCode2", frm5ChartPolicy, 2},
                                           IgnoredCase{"Frm6Code13", frm6Policy, 13},
                                           IgnoredCase{"Frm6Code17", frm6Policy, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SensorFrameControlsTest, TheSimulatedBoxSwitchesModesBothWays) {
    openIdle();
    QCheckBox* box = window->cbxSimulated();
    EXPECT_EQ(box->text(), QStringLiteral("Off line"));
    // Opening already runs the start's SimMode, so the count is taken as a baseline and only the
    // switches made here are compared.
    const int before = window->simModes;
    box->setChecked(true);
    EXPECT_EQ(window->simModes, before + 1);
    EXPECT_EQ(window->windowTitle(),
              UserSettings::applicationName() + QStringLiteral(" Simulated mode"));
    // Simulated mode disables the read item, the Calibrate menu and the send button and paints
    // channel text in the simulated colour; unchecking enables send and read again and restores
    // the live colour.
    EXPECT_FALSE(window->mReadfromsensor()->isEnabled());
    EXPECT_FALSE(window->mCalibrate()->isEnabled());
    EXPECT_FALSE(window->btnSendToSensor()->isEnabled());
    EXPECT_EQ(window->txbCHact(3)->palette().color(QPalette::Text),
              SensorFrame::simulatedChannelText());
    box->setChecked(true);
    EXPECT_EQ(window->simModes, before + 1) << "the same value again runs nothing";
    box->setChecked(false);
    EXPECT_EQ(window->simModes, before + 2);
    EXPECT_EQ(StatusText, CancelText()) << "leaving simulated mode skips the next poll";
    EXPECT_EQ(window->windowTitle(), UserSettings::applicationName());
    EXPECT_TRUE(window->mSendtosensor()->isEnabled());
    EXPECT_TRUE(window->btnReadFromSensor()->isEnabled());
    EXPECT_EQ(window->txbCHact(0)->palette().color(QPalette::Text), SensorFrame::liveChannelText());
}

TEST_F(SensorFrameControlsTest, EditingColoursEnterCommitsAndKeepsTheFocus) {
    openIdle();
    QLineEdit* box = window->txbLevel();
    // activate() is needed so focus changes reach the box; processEvents then delivers the
    // focus-in, which switches the box to the editing colours.
    activate();
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(base(box), SensorFrame::editingBackground());
    EXPECT_EQ(text(box), SensorFrame::editingText());
    box->setText(QStringLiteral("7x00"));
    // Enter commits: the form is read once and updated once, so "7x00" comes back as 700, stored
    // in two cells high byte first as 2 * 256 + 188. After the commit the box takes the panel
    // background and the edited text colour and keeps the focus.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->formReads, 1);
    EXPECT_EQ(window->formUpdates, 1);
    EXPECT_EQ(box->text(), QStringLiteral("700")) << "the value as the device will hold it";
    EXPECT_EQ(EEImage[76] * 256 + EEImage[77], 700.0f);
    EXPECT_EQ(base(box), SensorFrame::panelColour());
    EXPECT_EQ(text(box), SensorFrame::editedText());
    EXPECT_TRUE(box->hasFocus());
}

// Tabbing to the ID box and running events deliver the level box's focus-out, which commits like
// Enter: 1234 lands in the two cells as 4 * 256 + 210.
TEST_F(SensorFrameControlsTest, LeavingABoxCommits) {
    openIdle();
    activate();
    window->txbLevel()->setFocus(Qt::MouseFocusReason);
    window->txbLevel()->setText(QStringLiteral("1234"));
    window->txbID()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->formReads, 1);
    EXPECT_EQ(EEImage[76] * 256 + EEImage[77], 1234.0f);
    EXPECT_EQ(base(window->txbLevel()), SensorFrame::panelColour());
}

// While connected a channel box takes neither editing colours nor commits on Enter; in simulated
// mode it does both, and its value goes to the RAM image rather than EEImage.
TEST_F(SensorFrameControlsTest, ChannelBoxesTakeEditsOnlyInSimulatedMode) {
    openIdle();
    QLineEdit* box = window->txbCHact(1);
    activate();
    box->setFocus(Qt::MouseFocusReason);
    box->setText(QStringLiteral("42"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->formReads, 0) << "connected: Enter does nothing";
    EXPECT_EQ(base(box), SensorFrame::panelColour()) << "no editing colours while connected";
    EXPECT_FALSE(window->ChannelBoxBeingEdited());

    window->cbxSimulated()->setChecked(true);
    box->setFocus(Qt::MouseFocusReason);
    // The channel box already had the focus, and setting the focus a widget already holds sends no
    // focus-in, so focus goes to the level box and back to give it a fresh focus-in after the mode
    // change.
    window->txbLevel()->setFocus(Qt::MouseFocusReason);
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(base(box), SensorFrame::editingBackground());
    EXPECT_TRUE(window->ChannelBoxBeingEdited());
    box->setText(QStringLiteral("42"));
    // Counted just before Enter, so the one extra measurement update is the commit's own; 42
    // reaches RAM 22 and 23 as 0 * 256 + 42.
    const int updatesM = window->formUpdateMs;
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(RAMImage[22] * 256 + RAMImage[23], 42.0f) << "the typed value drives the simulation";
    EXPECT_EQ(window->formUpdateMs, updatesM + 1) << "frm61 also commits the measurements";
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(window->ChannelBoxBeingEdited());
}

// message stays null for an accepted text; otherwise it is the single prompt the refusal must
// show.
struct IdCase {
    const char* name;
    const char* typed;
    const char* shown;
    const char* message = nullptr;  // a refusal's
};
void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

class IdBoxTest : public SensorFrameControlsTest, public ::testing::WithParamInterface<IdCase> {};

// The box holds 5 before editing so a refusal can be seen restoring it; no case reads the form, so
// an ID edit is only shown, never committed, and the box ends in the panel colour either way.
TEST_P(IdBoxTest, LeavingShowsAWholeIdFrom0To29WithoutCommitting) {
    const IdCase& c = GetParam();
    openIdle();
    QLineEdit* box = window->txbID();
    box->setText(QStringLiteral("5"));
    activate();
    box->setFocus(Qt::MouseFocusReason);
    box->setText(QLatin1String(c.typed));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QLatin1String(c.shown));
    EXPECT_EQ(window->formReads, 0);
    EXPECT_EQ(base(box), SensorFrame::panelColour());
    // The prompts of every question shown are collected in order, to compare with the one expected
    // refusal or with none.
    QStringList told;
    for (const auto& q : m_dialogs.questions()) told << q.prompt;
    EXPECT_EQ(told, c.message ? QStringList{QLatin1String(c.message)} : QStringList());
}

// A text that is no ID, a fraction or a number past an end among them, is
// refused and the box shows again what it held.
constexpr const char* kIdRange = "ID takes a whole number from 0 to 29";
// Accepted texts are shown as a whole number, so "7,0" and "+7" both become 7; "7.4" and "4,5" are
// refused alike as fractions, the comma counting as a decimal separator just as the point does.
INSTANTIATE_TEST_SUITE_P(Texts, IdBoxTest,
                         ::testing::Values(IdCase{"Exactly29", "29", "29"},
                                           IdCase{"Zero", "0", "0"},
                                           IdCase{"DecimalComma", "7,0", "7"},
                                           IdCase{"WithItsSign", "+7", "7"},
                                           IdCase{"Above29IsRefused", "30", "5", kIdRange},
                                           IdCase{"FarAbove29IsRefused", "35", "5", kIdRange},
                                           IdCase{"TrailingLetterIsRefused", "7x", "5", kIdRange},
                                           IdCase{"NegativeIsRefused", "-3", "5", kIdRange},
                                           IdCase{"FractionIsRefused", "7.4", "5", kIdRange},
                                           IdCase{"HalfIsRefused", "4,5", "5", kIdRange},
                                           IdCase{"NoDigitsIsRefused", "abc", "5", kIdRange},
                                           IdCase{"EmptyIsRefused", "", "5", kIdRange}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the cases: with the text "255" and a second argument of 255 the result is 255 even though
// the third is 29, with "12" or "29" against 255 the result is the third argument, and when all
// three agree on 7 the result is 7.
TEST(IdCellToSendTest, AnIdBoxLeftAsShownKeepsItsCell) {
    // A device that was never set up: the box shows 255, no ID a device takes.
    EXPECT_EQ(SensorFrame::IdCellToSend(QStringLiteral("255"), 255.0f, 29.0f), 255.0f);
    EXPECT_EQ(SensorFrame::IdCellToSend(QStringLiteral("12"), 255.0f, 12.0f), 12.0f);
    EXPECT_EQ(SensorFrame::IdCellToSend(QStringLiteral("29"), 255.0f, 29.0f), 29.0f);
    EXPECT_EQ(SensorFrame::IdCellToSend(QStringLiteral("7"), 7.0f, 7.0f), 7.0f);
}

TEST_F(SensorFrameControlsTest, APickerOffersTheShownItemsAndTakesTheChosenCaption) {
    openIdle();
    // choose() scripts the answer to the next popup and cancel() a popup left without a choice;
    // the popup's extra field lists the offered captions joined by '|', and pickerTarget names the
    // label the choice is written to.
    m_dialogs.choose(QStringLiteral("CH1"));
    QTest::mouseClick(window->lblUnit(), Qt::LeftButton);
    EXPECT_EQ(window->lblUnit()->text(), QStringLiteral("CH1"));
    EXPECT_EQ(window->pickerTarget(), window->lblUnit());
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::Popup);
    EXPECT_EQ(m_dialogs.questions()[0].extra, QStringLiteral("CH0|CH1"))
        << "the hidden CH2 is not offered";

    m_dialogs.cancel();
    QTest::mouseClick(window->lblUnit(), Qt::LeftButton);
    EXPECT_EQ(window->lblUnit()->text(), QStringLiteral("CH1")) << "no choice changes nothing";
}

struct ComSetCase {
    const char* name;
    std::function<ActionPolicy()> policy;
    bool programStore;
};
void PrintTo(const ComSetCase& c, std::ostream* os) {
    *os << c.name;
}

class ComSetTest : public SensorFrameControlsTest,
                   public ::testing::WithParamInterface<ComSetCase> {};

// The start dialog's mark is on at opening; each trigger flips it and writes Start/Dont in the
// store, "1" when the mark goes off and "0" when it comes back.
TEST_P(ComSetTest, TwoClicksStoreOneThenZeroAndRestoreTheMark) {
    const ComSetCase& c = GetParam();
    openIdle(c.policy());
    QAction* item = window->mComSet();
    ASSERT_TRUE(item->isChecked()) << "the start dialog is on";
    // programStore picks which store the window writes to: the program's own name or "Tuvo".
    const QString store = c.programStore ? UserSettings::applicationName() : QStringLiteral("Tuvo");
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(
        UserSettings::GetSetting(store, QStringLiteral("Start"), QStringLiteral("Dont"), QString()),
        QStringLiteral("1"));
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(
        UserSettings::GetSetting(store, QStringLiteral("Start"), QStringLiteral("Dont"), QString()),
        QStringLiteral("0"));
}

// frm61 writes under "Tuvo", the frm5 chart window under the program's name.
INSTANTIATE_TEST_SUITE_P(Windows, ComSetTest,
                         ::testing::Values(ComSetCase{"Frm61InTuvo", frm61Policy, false},
                                           ComSetCase{"Frm5ChartInTheProgramsStore",
                                                      frm5ChartPolicy, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SensorFrameControlsTest, HelpOpensThePageOfThePlatformAndVariant) {
    openIdle();
    // The platform part goes into RAM 65 and EE 164 and the other cells are set as listed; from
    // these the window picks help61v1.html. openHelp is replaced so the path is recorded instead
    // of opened, and AppPath is the program folder made in SetUp.
    setRAM(65, Platform61.part);
    setEE(164, Platform61.part);
    setEE(165, 1);
    setEE(172, 0);
    setEE(173, 1);
    setEE(90, 0);
    setEE(91, 0);
    QStringList opened;
    window->openHelp = [&opened](const QString& file) {
        opened << file;
        return true;
    };
    window->findChild<QAction*>(QStringLiteral("mHelp"))->trigger();
    EXPECT_EQ(opened, QStringList{AppPath + QStringLiteral("help61v1.html")});
    EXPECT_TRUE(messages().isEmpty()) << "a missing page says nothing";
}

// open() leaves the loop attached: Exit only posts Close, and settle() lets the loop run the
// closing sequence, which the fixture counts.
TEST_F(SensorFrameControlsTest, ExitPostsTheCloseInFrm61) {
    open();
    window->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
    EXPECT_EQ(ActionCode, ActionCodes::Close);
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(messages().isEmpty());
}

// frm5 closes inside the trigger itself, before any pass of the loop, and posts no code.
TEST_F(SensorFrameControlsTest, ExitClosesAtOnceInFrm5) {
    open(frm5Policy());
    window->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
    EXPECT_EQ(closes, 1) << "no pass of the loop in between";
    EXPECT_EQ(ActionCode, 0);
}

// The close box goes through the same closing sequence once the loop has run.
TEST_F(SensorFrameControlsTest, TheCloseBoxRunsTheClosingSequence) {
    open();
    window->close();
    settle();
    EXPECT_EQ(closes, 1);
}

}  // namespace
