/*
 * Qt and GoogleTest checks of the sensor window's transmitter panels, driven the way a technician
 * drives them: clicks, keystrokes and focus changes. PanelsTest opens a transmitter and waits
 * until the window is active, and its edit helper types, optionally presses Enter, and then leaves
 * the box. After each step the tests compare the boxes' texts, ActionCode, the actionPosted signal
 * count, the prompts the fixture's dialogs collected, and snapshots of EEImage. The snapshots
 * separate actions that commit cells from those that only change what is shown.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "WindowFixture.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"

using namespace ventora;

namespace {

// The window shown and active, so that focus moves as the technician's
// clicks and keys move it.
class PanelsTest : public WindowFixture {
protected:
    // Waits for activation because focus, and so each box's leave-and-commit, only moves inside an
    // active window.
    void show(const Transmitter& t) {
        open(t);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Cleared after opening, so a code left by the open cannot pass for one posted by the
        // test's own action.
        ActionCode = ActionCodes::None;
    }
    // Into the box, the text, then out again (or Enter first).
    void edit(QLineEdit* b, const QString& text, bool enterFirst = false) {
        typeInto(b, text);
        if (enterFirst) QTest::keyClick(b, Qt::Key_Return);
        b->clearFocus();
        // The commit of a box left runs once the focus event is over.
        QCoreApplication::processEvents();
    }
    // Cast so the count compares against the plain int expectations in the tests.
    int postedCount(QSignalSpy& spy) const { return static_cast<int>(spy.count()); }
};

// ---- VAV maximum and minimum ----

struct VavLeaveCase {
    // Used by the instantiation's lambda as the test name suffix, so it must be a valid test name.
    const char* name;
    const char* box;
    const char* typed;
    bool enterFirst;
    const char* shown;  // null: what the box held, the text refused
    int code;           // 0: nothing posted
};

class VavLimitBoxes : public PanelsTest, public ::testing::WithParamInterface<VavLeaveCase> {};

// Posts at most once and leaves EEImage untouched, so a limit edit goes out only as the posted
// action.
TEST_P(VavLimitBoxes, AreLimitedAndPostTheDirectChangeOnce) {
    const VavLeaveCase& c = GetParam();
    show(kTransmitters[2]);
    // Copied before the edit, so equality at the end proves leaving the box wrote no image cell.
    const auto before = EEImage;
    // Kept so a refused case can expect the box to show its earlier text again.
    const QString held = box(QString::fromLatin1(c.box))->text();
    QSignalSpy posted(window.get(), &SensorWindow::actionPosted);
    edit(box(QString::fromLatin1(c.box)), QString::fromLatin1(c.typed), c.enterFirst);
    EXPECT_EQ(box(QString::fromLatin1(c.box))->text(),
              c.shown ? QString::fromLatin1(c.shown) : held);
    EXPECT_EQ(ActionCode, c.code);
    // A refusal (code 0) must post nothing; every accepted case must post exactly once, even when
    // Enter came before the leave.
    EXPECT_EQ(postedCount(posted), c.code == 0 ? 0 : 1);
    // No commit: the panel's other cells follow at the next one.
    EXPECT_EQ(EEImage, before);
}

// "100,5" counts as a number, 100.5, and is cut to 100, while "12abc" is refused outright; 150 is
// cut to 100 and -5 to 0.
INSTANTIATE_TEST_SUITE_P(
    Panels, VavLimitBoxes,
    ::testing::Values(VavLeaveCase{"MaxAbove100", "txbUseMax", "150", false, "100", 15},
                      VavLeaveCase{"MinBelow0", "txbUseMin", "-5", false, "0", 16},
                      VavLeaveCase{"EnterThenLeavePostsOnce", "txbUseMax", "150", true, "100", 15},
                      VavLeaveCase{"CommaAbove100", "txbUseMax", "100,5", false, "100", 15},
                      VavLeaveCase{"TrailingLettersAreRefused", "txbUseMax", "12abc", false,
                                   nullptr, 0},
                      VavLeaveCase{"EmptyIsRefused", "txbUseMin", "", true, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After one Enter posts, Enter in the same box posts nothing more until the box is left and
// entered again.
TEST_F(PanelsTest, AfterEnterTheVavBoxIgnoresEnterUntilItIsEnteredAgain) {
    show(kTransmitters[2]);
    QSignalSpy posted(window.get(), &SensorWindow::actionPosted);
    QLineEdit* maximum = box(QStringLiteral("txbUseMax"));
    typeInto(maximum, QStringLiteral("60"));
    QTest::keyClick(maximum, Qt::Key_Return);
    // Typing more and pressing Return without leaving the box must not post, so the count stays at
    // 1.
    QTest::keyClicks(maximum, QStringLiteral("5"));
    QTest::keyClick(maximum, Qt::Key_Return);
    EXPECT_EQ(postedCount(posted), 1);
    // The loop has run the action and closed the wait window; the
    // technician comes back to the box.
    ActionCode = ActionCodes::None;
    Common::ShowMessage(QString());
    // Reactivated and awaited so the clearFocus and typing below move real focus again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Taking focus away first makes typeInto a fresh entry into the box, which rearms Enter: the
    // count reaches 2 with code 15.
    maximum->clearFocus();
    typeInto(maximum, QStringLiteral("70"));
    QTest::keyClick(maximum, Qt::Key_Return);
    EXPECT_EQ(postedCount(posted), 2);
    EXPECT_EQ(ActionCode, 15);
}

// One click on a step button: the box's text is set to from, and to is the text expected after the
// click.
struct StepCase {
    const char* name;
    const char* button;
    const char* box;
    const char* from;
    const char* to;
    int code;
};

class VavStepButtons : public PanelsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(VavStepButtons, MoveOneByteStepWithin0To100) {
    const StepCase& c = GetParam();
    show(kTransmitters[2]);
    // Set directly, without typing, so the step starts from a known value and no leave or Enter
    // takes part.
    box(QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.from));
    QTest::mouseClick(control<QPushButton>(QString::fromLatin1(c.button)), Qt::LeftButton);
    EXPECT_EQ(box(QString::fromLatin1(c.box))->text(), QString::fromLatin1(c.to));
    EXPECT_EQ(ActionCode, c.code);
}

// Steps are not always 1: down from 3 gives 1 and down from 100 gives 98, while up from 3 gives 4.
// At 0 and 100 the value stays, yet the code is still set.
INSTANTIATE_TEST_SUITE_P(
    Panels, VavStepButtons,
    ::testing::Values(StepCase{"MinDownFrom3SkipsTheSameByte", "Command2", "txbUseMin", "3", "1",
                               16},
                      StepCase{"MinDownAt0Stays", "Command2", "txbUseMin", "0", "0", 16},
                      StepCase{"MinUpFrom3", "Command1", "txbUseMin", "3", "4", 16},
                      StepCase{"MaxUpAt100IsCut", "Command6", "txbUseMax", "100", "100", 15},
                      StepCase{"MaxDownFrom100", "Command5", "txbUseMax", "100", "98", 15}),
    [](const auto& info) { return std::string(info.param.name); });

// A limit still being typed is held first: a text that is no number is
// refused and nothing steps; a number typed with "," steps from its value.
TEST_F(PanelsTest, AVavStepMovesOnlyANumber) {
    show(kTransmitters[2]);
    QLineEdit* minimum = box(QStringLiteral("txbUseMin"));
    minimum->setText(QStringLiteral("3"));
    // "1e3" is refused as a limit, so the click prompts, puts back "3" and sets no code (still 0
    // from show).
    typeInto(minimum, QStringLiteral("1e3"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Output Min takes 0 to 100 %")});
    EXPECT_EQ(minimum->text(), QStringLiteral("3"));
    EXPECT_EQ(ActionCode, 0);
    // Cleared so the second check sees only prompts raised by the second click.
    dialogs.clear();
    // "3,5" is taken as 3.5 and stepped up to 4, with code 16 and no prompt.
    typeInto(minimum, QStringLiteral("3,5"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_TRUE(dialogs.prompts().isEmpty());
    EXPECT_EQ(minimum->text(), QStringLiteral("4"));
    EXPECT_EQ(ActionCode, 16);
}

// A technician goes by the captions: on each row the button beside the box
// captioned "+" raises its value and the one captioned "-" lowers it.
TEST_F(PanelsTest, EachVavStepButtonMovesItsBoxTheWayItsCaptionSays) {
    show(kTransmitters[2]);
    // Buttons are found by caption and position inside this panel, not by object name.
    const QWidget* panel = control<QWidget>(QStringLiteral("pctOutV1VAV"));
    ASSERT_NE(panel, nullptr);
    for (const QString& row : {QStringLiteral("txbUseMin"), QStringLiteral("txbUseMax")}) {
        QLineEdit* limit = box(row);
        QPushButton* plus = nullptr;
        QPushButton* minus = nullptr;
        // A button belongs to a row when its vertical centre lies between the box's top and bottom
        // edges.
        for (QPushButton* b : panel->findChildren<QPushButton*>()) {
            if (b->geometry().center().y() < limit->geometry().top() ||
                b->geometry().center().y() > limit->geometry().bottom())
                continue;
            (b->text() == QLatin1String("+") ? plus : minus) = b;
        }
        ASSERT_NE(plus, nullptr) << row.toStdString();
        ASSERT_NE(minus, nullptr) << row.toStdString();
        EXPECT_EQ(minus->text(), QStringLiteral("-")) << row.toStdString();

        // Each click starts from 50 and only the direction is checked, so the test does not depend
        // on how far one step moves.
        limit->setText(QStringLiteral("50"));
        QTest::mouseClick(plus, Qt::LeftButton);
        EXPECT_GT(limit->text().toInt(), 50) << row.toStdString() << " after +";
        limit->setText(QStringLiteral("50"));
        QTest::mouseClick(minus, Qt::LeftButton);
        EXPECT_LT(limit->text().toInt(), 50) << row.toStdString() << " after -";
    }
}

// Both rows read the same way, "-" then "+", in the same columns: a hand
// that learned one row clicks the right button on the other.
TEST_F(PanelsTest, BothVavStepRowsReadMinusThenPlus) {
    show(kTransmitters[2]);
    struct Row {
        const char* minus;
        const char* plus;
    };
    // The first pair is the min row and the second the max row, matching the step cases.
    const Row rows[] = {{"Command2", "Command1"}, {"Command5", "Command6"}};
    // The first row's positions are the reference; the loop checks that row against itself and the
    // second row against it.
    const QRect firstMinus = control<QPushButton>(QLatin1String(rows[0].minus))->geometry();
    const QRect firstPlus = control<QPushButton>(QLatin1String(rows[0].plus))->geometry();
    for (const Row& row : rows) {
        const QPushButton* minus = control<QPushButton>(QLatin1String(row.minus));
        const QPushButton* plus = control<QPushButton>(QLatin1String(row.plus));
        EXPECT_EQ(minus->text(), QStringLiteral("-")) << row.minus;
        EXPECT_EQ(plus->text(), QStringLiteral("+")) << row.plus;
        EXPECT_EQ(minus->y(), plus->y()) << row.minus;
        // The "-" button must end left of where "+" begins on the same line.
        EXPECT_LT(minus->geometry().right(), plus->geometry().left()) << row.minus;
        EXPECT_EQ(minus->x(), firstMinus.x()) << row.minus;
        EXPECT_EQ(plus->x(), firstPlus.x()) << row.plus;
    }
}

// ---- Setting boxes ----

TEST_F(PanelsTest, AnIntegrationTimeBelow2IsRefusedAndTheCellKept) {
    show(kTransmitters[0]);
    const QString held = box(QStringLiteral("txbOutIntTime(2)"))->text();
    // The integration time is held in the low three bits of cell 146, so only that field is
    // compared.
    const int field = static_cast<int>(EEImage[146]) & 0x07;
    dialogs.clear();
    edit(box(QStringLiteral("txbOutIntTime(2)")), QStringLiteral("1"));
    // Index (2) is named "Out 3" in the prompt, and 2 is the least value the box accepts.
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Out 3 Int time takes 2 to 256 s")});
    EXPECT_EQ(box(QStringLiteral("txbOutIntTime(2)"))->text(), held);
    EXPECT_EQ(static_cast<int>(EEImage[146]) & 0x07, field);
}

TEST_F(PanelsTest, LeavingABaselineBoxCommitsItAsTheDeviceHoldsIt) {
    show(kTransmitters[0]);
    // After the commit the box is rewritten from the stored cell, so it shows 81 rather than the
    // typed 80, while cell 148 holds 180.
    edit(box(QStringLiteral("txbOutBaseLine(3)")), QStringLiteral("80"));
    EXPECT_EQ(EEImage[148], 180.0f);
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(3)"))->text(), QStringLiteral("81"));
    // Leaving the box also drops the white focus colour back to the panel colour.
    EXPECT_EQ(box(QStringLiteral("txbOutBaseLine(3)"))->palette().color(QPalette::Base),
              sensors::SensorFrame::panelColour());
}

TEST_F(PanelsTest, GainingTheFocusMarksTheBoxAndSelectsItsText) {
    show(kTransmitters[0]);
    QLineEdit* b = box(QStringLiteral("txbFa(1)"));
    // Focus turns the base white and selects all text, so the next keystroke replaces the value.
    b->setFocus();
    EXPECT_EQ(b->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(b->selectedText(), b->text());
}

TEST_F(PanelsTest, TypingIntoAMirroredJumperBoxCopiesEveryKeystroke) {
    show(kTransmitters[5]);
    QLineEdit* d2 = box(QStringLiteral("txb6v3D2"));
    d2->setFocus();
    d2->selectAll();
    // Emptied first, so the keys build "8", "80" and "800", and D1 is checked after each one.
    QTest::keyClick(d2, Qt::Key_Delete);
    for (const QString& key : {QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0")}) {
        QTest::keyClicks(d2, key);
        EXPECT_EQ(box(QStringLiteral("txb6v3D1"))->text(), d2->text());
    }
    // Set without keys: the mirror also follows a setText, as the G pair shows.
    box(QStringLiteral("txb6v3G1"))->setText(QStringLiteral("1400"));
    EXPECT_EQ(box(QStringLiteral("txb6v3G2"))->text(), QStringLiteral("1400"));
}

struct RefusedJumper {
    const char* name;
    const char* box;
    const char* text;
    const char* message;
    const char* shown;  // what the box shows after the refusal
};

class JumperRefusals : public PanelsTest, public ::testing::WithParamInterface<RefusedJumper> {};

// A refused jumper value leaves function points A and B and the trigger level as they were, and
// states the reason.
TEST_P(JumperRefusals, LeaveThePointsAndSayWhy) {
    const RefusedJumper& c = GetParam();
    show(kTransmitters[5]);
    // Every point gets a valid 1000 first, so a refused box has a known value to put back.
    for (const char* name : {"txb6v3A1", "txb6v3B", "txb6v3C", "txb6v3D1", "txb6v3E", "txb6v3F",
                             "txb6v3G1", "txb6v3I", "txb6v3K"})
        box(QString::fromLatin1(name))->setText(QStringLiteral("1000"));
    const transmitter::FunctionPoints before = window->Functions();
    const float trigger = window->TriggerLevelPercent();
    dialogs.clear();
    edit(box(QString::fromLatin1(c.box)), QString::fromLatin1(c.text));
    // Contains, not equals, because other prompts may appear; on failure the whole list is
    // printed.
    EXPECT_TRUE(dialogs.prompts().contains(QString::fromLatin1(c.message)))
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->Functions().A, before.A);
    EXPECT_EQ(window->Functions().B, before.B);
    EXPECT_EQ(window->TriggerLevelPercent(), trigger);
    EXPECT_EQ(box(QString::fromLatin1(c.box))->text(), QLatin1String(c.shown));
    // No cell of the first 512 may exceed 255 after the refusal; the assertion stops at the first
    // bad address.
    for (int a = 0; a < 512; ++a) ASSERT_LE(EEImage[static_cast<size_t>(a)], 255.0f) << a;
}

// A C of 0 is refused yet stays shown, while letters in E bring back the earlier 1000.
INSTANTIATE_TEST_SUITE_P(Panels, JumperRefusals,
                         ::testing::Values(RefusedJumper{"CZero", "txb6v3C", "0",
                                                         "Jumper value C must not be 0.", "0"},
                                           // A text no letter can be is refused as
                                           // the box's own value, and put back.
                                           RefusedJumper{"ELetters", "txb6v3E", "abc",
                                                         "Jumper value E takes -19998 to "
                                                         "19998 ppm",
                                                         "1000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Check boxes, option buttons and pictures ----

TEST_F(PanelsTest, ClickingARoutingBoxCommitsButARefreshDoesNot) {
    show(kTransmitters[0]);
    QCheckBox* toOut2 = check(QStringLiteral("cbxFout2(0)"));
    ASSERT_FALSE(toOut2->isChecked());
    QTest::mouseClick(toOut2, Qt::LeftButton);
    // A click on the routing box commits at once, setting bit 0 of cell 141.
    EXPECT_EQ(static_cast<int>(EEImage[141]) & 0x01, 0x01);
    // The device's value comes back: the refresh sets the box, commits nothing.
    EEImage[141] = static_cast<float>(static_cast<int>(EEImage[141]) & ~0x01);
    EEImage[140] = static_cast<float>(static_cast<int>(EEImage[140]) ^ 0x10);
    // Snapshot taken after editing the image by hand, so equality after FormUpdate shows the
    // refresh wrote nothing back.
    const auto image = EEImage;
    ASSERT_TRUE(window->FormUpdate());
    EXPECT_FALSE(toOut2->isChecked());
    EXPECT_EQ(EEImage, image);
}

TEST_F(PanelsTest, ChoosingDigitalModeCommitsTheModeBit) {
    show(kTransmitters[0]);
    QTest::mouseClick(option(QStringLiteral("optOut6Digital(3)")), Qt::LeftButton);
    // The digital option commits bit 0x40 of cell 147.
    EXPECT_EQ(static_cast<int>(EEImage[147]) & 0x40, 0x40);
}

TEST_F(PanelsTest, ClickingAShapeShowsTheNextOfItsKindAndCommitsItsFlag) {
    show(kTransmitters[0]);
    // Shapes 8 and 9 of slot 0 alternate: clicking the visible one shows the other.
    ASSERT_EQ(window->VisibleShape(0), 8);
    QTest::mouseClick(shape(0, 8), Qt::LeftButton);
    EXPECT_EQ(window->VisibleShape(0), 9);
    EXPECT_EQ(static_cast<int>(EEImage[109]) & 0x80, 0);  // slope flag now negative
    QTest::mouseClick(shape(0, 9), Qt::LeftButton);
    EXPECT_EQ(window->VisibleShape(0), 8);
    // The second click brings shape 8 back and sets bit 0x80 of cell 109 again.
    EXPECT_EQ(static_cast<int>(EEImage[109]) & 0x80, 0x80);
}

TEST_F(PanelsTest, SignPicturesFlipTheLevelWithoutACommit) {
    show(kTransmitters[0]);
    // The whole image must be unchanged after every sign flip below; the pictures only edit the
    // box text.
    const auto image = EEImage;
    QLineEdit* level = box(QStringLiteral("txbDigLevel"));
    ASSERT_EQ(level->text(), QStringLiteral("50"));
    QTest::mouseClick(control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigPSign")),
                      Qt::LeftButton);
    EXPECT_EQ(level->text(), QStringLiteral("-50"));
    // The clicked picture hides and its counterpart shows, so only one sign picture of a pair is
    // visible.
    EXPECT_TRUE(
        control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigPSign"))->isHidden());
    EXPECT_FALSE(
        control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigNSign"))->isHidden());
    QTest::mouseClick(control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigNSign")),
                      Qt::LeftButton);
    EXPECT_EQ(level->text(), QStringLiteral("50"));
    QLineEdit* trigger = box(QStringLiteral("txbDigTlevel"));
    ASSERT_EQ(trigger->text(), QStringLiteral("-20"));
    QTest::mouseClick(control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTNsign")),
                      Qt::LeftButton);
    EXPECT_EQ(trigger->text(), QStringLiteral("20"));
    EXPECT_FALSE(
        control<transmitter::FunctionShapeWidget>(QStringLiteral("pctDigTPsign"))->isHidden());
    EXPECT_EQ(EEImage, image);
}

// A level still being typed when its sign picture is clicked is held to its
// range first: a text that is no number is refused and the sign stays; a
// number keeps its fraction, whichever point it was typed with.
TEST_F(PanelsTest, ASignPictureTurnsOnlyANumber) {
    // A level still being typed is refused with the box's range prompt, leaving text and pictures
    // unchanged; a comma number flips with its fraction.
    show(kTransmitters[0]);
    struct Pair {
        const char* box;
        const char* shown;  // the picture shown, the one clicked
        const char* other;
        const char* refusal;
    };
    const Pair pairs[] = {
        {"txbDigLevel", "pctDigPSign", "pctDigNSign", "SW2 A takes -100 to 100 %"},
        {"txbDigTlevel", "pctDigTNsign", "pctDigTPsign", "SW1 A takes -100 to 100 %"},
    };
    for (const Pair& p : pairs) {
        QLineEdit* level = box(QLatin1String(p.box));
        auto* shown = control<transmitter::FunctionShapeWidget>(QLatin1String(p.shown));
        auto* other = control<transmitter::FunctionShapeWidget>(QLatin1String(p.other));
        const QString held = level->text();
        dialogs.clear();
        typeInto(level, QStringLiteral("abc"));
        QTest::mouseClick(shown, Qt::LeftButton);
        EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(p.refusal)}) << p.box;
        EXPECT_EQ(level->text(), held) << p.box;
        EXPECT_FALSE(shown->isHidden()) << p.box;
        EXPECT_TRUE(other->isHidden()) << p.box;

        typeInto(level, QStringLiteral("12,5"));
        QTest::mouseClick(shown, Qt::LeftButton);
        // "pctDigPSign" contains "PSign" and flips to negative; "pctDigTNsign" does not, so its
        // 12,5 becomes 12.5.
        const bool toNegative = QLatin1String(p.shown).contains(QLatin1String("PSign"));
        EXPECT_EQ(level->text(), toNegative ? QStringLiteral("-12.5") : QStringLiteral("12.5"))
            << p.box;
        // Only an accepted number hides the clicked picture; after "abc" it stayed shown.
        EXPECT_TRUE(shown->isHidden()) << p.box;
    }
}

TEST_F(PanelsTest, TheFunctionChannelPickerStoresTheChosenItem) {
    show(kTransmitters[0]);
    QLabel* channel = label(QStringLiteral("lblFchannel(2)"));
    // The answer is queued before the click because the picker asks during the click itself.
    dialogs.type(QStringLiteral("RH"));
    QTest::mouseClick(channel, Qt::LeftButton);
    EXPECT_EQ(channel->text(), QStringLiteral("RH"));
    EXPECT_EQ(EEImage[116], 4.0f);  // item 4 of mFchannel: channel code 6
}

// The time-unit picker rewrites its caption and commits no cell.
TEST_F(PanelsTest, TheTimeUnitPickerChangesOnlyTheCaption) {
    show(kTransmitters[0]);
    const auto image = EEImage;
    dialogs.type(QStringLiteral("Sec"));
    QTest::mouseClick(label(QStringLiteral("lblDigTunit")), Qt::LeftButton);
    EXPECT_EQ(label(QStringLiteral("lblDigTunit"))->text(), QStringLiteral("Sec"));
    EXPECT_EQ(EEImage, image);
}

}  // namespace
