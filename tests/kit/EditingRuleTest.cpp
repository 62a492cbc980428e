/*
 * Checks how the editing rule turns typing in a line edit into commits, and how commits, actions,
 * polls and range messages are ordered when one of them lets events run. A KitWindow records
 * commits and actions in one log, so each test reads the order straight from that list. Focus
 * changes are sent as events, or made on a shown window. The waits pump events until a deferred
 * step appears. Program state is reset around each test, since the posted action code is global.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ClickAfterEdit.h"
#include "KitWindow.h"
#include "ScriptedDialogs.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/kit/EditingRule.h"

using ventora::kit::EditingRule;
using namespace click_after_edit;

namespace {

class EditingRuleTest : public ::testing::Test {
protected:
    EditingRuleTest() {
        ventora::ResetProgramState();
        // The rule is made with the window passed in and follows window.box, and each commit logs
        // the box's text at that moment.
        rule = new EditingRule(&window);
        rule->follow(window.box, [this] {
            window.log.push_back(QStringLiteral("commit:") + window.box->text());
            // What a commit that reaches the device does while it waits.
            QCoreApplication::processEvents();
        });
    }
    ~EditingRuleTest() override { ventora::ResetProgramState(); }

    // Sends a synthetic focus event straight to the box, so the rule sees the reason given here
    // without the real focus moving.
    void sendFocus(QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent event(type, reason);
        QCoreApplication::sendEvent(window.box, &event);
    }
    // Keeps only the commit entries, since actions write to the same log.
    std::vector<QString> commits() const {
        std::vector<QString> found;
        for (const QString& entry : window.log)
            if (entry.startsWith(QLatin1String("commit:"))) found.push_back(entry);
        return found;
    }

    KitWindow window;
    EditingRule* rule;
};

TEST_F(EditingRuleTest, EnteringShowsTheEditingLookAndEnterCommitsAtOnceAndIsSwallowed) {
    // Counts returnPressed, so the test can tell that Enter was taken by the rule and never
    // reached the box's own signal.
    QSignalSpy returned(window.box, &QLineEdit::returnPressed);
    sendFocus(QEvent::FocusIn, Qt::MouseFocusReason);
    EXPECT_TRUE(EditingRule::isEditing(window.box));
    window.box->setText(QStringLiteral("12"));
    QTest::keyClick(window.box, Qt::Key_Return);
    // Enter commits at once, inside the key click, with no event pass needed.
    EXPECT_EQ(commits(), std::vector<QString>{QStringLiteral("commit:12")});
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(window.box->palette().color(QPalette::Base), EditingRule::panelColour());
    EXPECT_EQ(window.box->palette().color(QPalette::Text), EditingRule::restingText());
    // No commit is left running once the key click returns.
    EXPECT_FALSE(window.CommitRunning());
}

TEST_F(EditingRuleTest, LeavingCommitsOnlyOnceTheFocusEventIsOver) {
    sendFocus(QEvent::FocusIn, Qt::MouseFocusReason);
    window.box->setText(QStringLiteral("7"));
    sendFocus(QEvent::FocusOut, Qt::MouseFocusReason);
    // Right after the focus-out event the box has left the editing state, but nothing is committed
    // yet; the commit appears only once events are pumped.
    EXPECT_TRUE(commits().empty());
    EXPECT_FALSE(EditingRule::isEditing(window.box));
    ASSERT_TRUE(waitUntil([this] { return !commits().empty(); }));
    EXPECT_EQ(commits(), std::vector<QString>{QStringLiteral("commit:7")});
}

TEST_F(EditingRuleTest, LeavingAfterEnterWithoutAnotherEditCommitsNothingMore) {
    sendFocus(QEvent::FocusIn, Qt::MouseFocusReason);
    window.box->setText(QStringLiteral("7"));
    QTest::keyClick(window.box, Qt::Key_Return);
    sendFocus(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Enter committed 7 once, and leaving right after with the same text adds no second commit.
    EXPECT_EQ(commits().size(), 1u);
    // Typed again after Enter, without leaving: that edit is committed too.
    sendFocus(QEvent::FocusIn, Qt::MouseFocusReason);
    // This Enter commits the unchanged 7 a second time, and the 8 set afterwards is committed on
    // leaving, making three.
    QTest::keyClick(window.box, Qt::Key_Return);
    window.box->setText(QStringLiteral("8"));
    sendFocus(QEvent::FocusOut, Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([this] { return commits().size() == 3u; }));
    EXPECT_EQ(commits().back(), QStringLiteral("commit:8"));
}

// The wait window, a message box or a menu taking the activation is not the
// technician leaving the box.
TEST_F(EditingRuleTest, FocusMovesCausedByOtherWindowsNeitherCommitNorChangeTheLook) {
    sendFocus(QEvent::FocusIn, Qt::MouseFocusReason);
    window.box->setText(QStringLiteral("5"));
    // Each reason is sent as a leave-and-return pair, so the box ends focused again, as after a
    // window or popup closes.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        sendFocus(QEvent::FocusOut, reason);
        sendFocus(QEvent::FocusIn, reason);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(commits().empty());
    EXPECT_TRUE(EditingRule::isEditing(window.box));
}

TEST_F(EditingRuleTest, AnotherWindowTakingTheFocusStartsNoCommit) {
    // Uses a shown, active window and real focus changes instead of synthetic events.
    ASSERT_TRUE(showActive(window));
    window.box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([this] { return EditingRule::isEditing(window.box); }));
    window.box->setText(QStringLiteral("5"));
    // Another window becoming active takes the focus from the box, yet the box keeps its editing
    // state and commits nothing.
    ASSERT_TRUE(otherWindowTakesFocus(window));
    QCoreApplication::processEvents();
    EXPECT_TRUE(commits().empty());
    EXPECT_TRUE(EditingRule::isEditing(window.box));
}

TEST_F(EditingRuleTest, ABoxThatTakesNoEditsNowOnlySwallowsEnter) {
    bool takes = false;
    // A Box carries the commit and a test of whether edits are taken now; takesEdits is read at
    // each Enter, so flipping takes changes the outcome without following the box again.
    EditingRule::Box guarded;
    guarded.commit = [this] { window.log.push_back(QStringLiteral("commit:other")); };
    guarded.takesEdits = [&takes] { return takes; };
    rule->follow(window.other, std::move(guarded));
    // The box starts in its resting look, so the later check shows that focusing it did not switch
    // it to editing.
    EditingRule::showResting(window.other);
    QSignalSpy returned(window.other, &QLineEdit::returnPressed);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(window.other, &in);
    QTest::keyClick(window.other, Qt::Key_Return);
    EXPECT_FALSE(EditingRule::isEditing(window.other));
    // Enter is swallowed even while edits are refused: returnPressed never fires.
    EXPECT_EQ(returned.count(), 0);
    EXPECT_TRUE(commits().empty());
    takes = true;
    QTest::keyClick(window.other, Qt::Key_Return);
    EXPECT_EQ(commits().size(), 1u);
}

// The click that ends an edit runs its action, with the typed value, once.
class ClickAfterEditTest : public EditingRuleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClickAfterEditTest, OneClickOnSendRunsTheActionAfterTheCommit) {
    // While attached, the loop runs posted codes through the window, and detaching before the
    // checks stops it from running more.
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    ASSERT_TRUE(showActive(window));
    // The parameter says whether Enter is pressed after typing, so both paths to the commit are
    // covered: Enter, or the click that takes the focus away.
    typeInto(window.box, QStringLiteral("42"), GetParam());
    clickWithReleaseWaiting(window.send);
    ASSERT_TRUE(waitUntil([this] {
        return !window.log.empty() && window.log.back().startsWith(QLatin1String("action"));
    }));
    loop.detach();
    // The action ran once, after the commit, and saw 42 in the box; 3 is SendToSensor as the log
    // writes it, and ActionCode is back to None, so nothing is left to run.
    EXPECT_EQ(window.log.back(), QStringLiteral("action:3:42"));
    EXPECT_EQ(window.log.front(), QStringLiteral("commit:42"));
    EXPECT_EQ(ventora::ActionCode, ventora::ActionCodes::None);
}

INSTANTIATE_TEST_SUITE_P(EnterOrNot, ClickAfterEditTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two instances WithEnter and WithoutEnter in the test
                             // output.
                             return info.param ? std::string("WithEnter")
                                               : std::string("WithoutEnter");
                         });

// A commit whose transfer lets events run: a code posted meanwhile waits for
// its end instead of running inside it or being lost.
TEST(CommitQueueTest, ACodePostedWhileACommitRunsRunsAfterIt) {
    ventora::ResetProgramState();
    KitWindow window;
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    window.QueueCommit(window.box, [&window] {
        // The commit posts SendToSensor and then pumps events, and the loop does not run the
        // action during those passes.
        window.log.push_back(QStringLiteral("commit-start"));
        window.PostAction(ventora::ActionCodes::SendToSensor);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window.log.push_back(QStringLiteral("commit-end"));
    });
    ASSERT_TRUE(waitUntil([&window] { return window.log.size() == 3u; }));
    loop.detach();
    EXPECT_EQ(window.log[0], QStringLiteral("commit-start"));
    EXPECT_EQ(window.log[1], QStringLiteral("commit-end"));
    // Nothing follows the colon because the box was never given any text.
    EXPECT_EQ(window.log[2], QStringLiteral("action:3:"));
    ventora::ResetProgramState();
}

// A commit that posts a code of its own does not take the turn of the code
// the click posted.
TEST(CommitQueueTest, TheClickedCodeRunsWhenACommitPostsAnother) {
    ventora::ResetProgramState();
    KitWindow window;
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    window.QueueCommit(window.box,
                       [&window] { window.PostAction(ventora::ActionCodes::VAVMaxChanged); });
    window.PostAction(ventora::ActionCodes::SendToSensor);
    ASSERT_TRUE(waitUntil([&window] { return !window.log.empty(); }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    loop.detach();
    EXPECT_EQ(window.log, std::vector<QString>{QStringLiteral("action:3:")});
    ventora::ResetProgramState();
}

TEST(CommitQueueTest, ACommitAskedForDuringAnActionRunsAfterIt) {
    ventora::ResetProgramState();
    KitWindow window;
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    // The action queues a commit and pumps events itself, and the commit waits until the action
    // returns.
    window.onAction = [&window](int) {
        window.QueueCommit(window.box,
                           [&window] { window.log.push_back(QStringLiteral("commit")); });
        // The action's transfer lets events run.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    window.PostAction(ventora::ActionCodes::ReadFromSensor);
    ASSERT_TRUE(waitUntil([&window] { return window.log.size() == 2u; }));
    loop.detach();
    // ReadFromSensor appears in the log as code 1.
    EXPECT_EQ(window.log[0], QStringLiteral("action:1:"));
    EXPECT_EQ(window.log[1], QStringLiteral("commit"));
    ventora::ResetProgramState();
}

// Enter while an action, a poll or another commit runs: the commit and its
// range check wait for its end, as leaving's does, so that neither the typed
// value nor a message gets inside a transfer that waits.
struct BusyCase {
    const char* name;
    bool poll;  // else an action
    // When true, 150 is typed, past the 0 to 100 range, and is refused; otherwise 50 is typed and
    // committed.
    bool refused;
};
// clang-format off
const BusyCase kBusyCases[] = {
    {"ActionInRange",  false, false},
    {"ActionRefused",  false, true},
    {"PollInRange",    true,  false},
    {"PollRefused",    true,  true},
};
// clang-format on

class EnterWhileBusyTest : public ::testing::TestWithParam<BusyCase> {
protected:
    EnterWhileBusyTest() { ventora::ResetProgramState(); }
    ~EnterWhileBusyTest() override { ventora::ResetProgramState(); }

    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
    KitWindow window;
};

TEST_P(EnterWhileBusyTest, TheCommitAndItsMessageWaitForTheEnd) {
    const BusyCase& c = GetParam();
    // This rule lives for the test only: it follows the box and checks the box against Level, 0 to
    // 100 %.
    EditingRule rule(&window);
    rule.follow(window.box,
                [this] { window.log.push_back(QStringLiteral("commit:") + window.box->text()); });
    rule.keepInRange(window.box, [] {
        return std::optional(
            ventora::kit::SettingRange(QStringLiteral("Level"), 0, 100, QStringLiteral("%")));
    });
    window.box->setText(QStringLiteral("10"));
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    bool messageInside = false;
    // Runs inside the busy step: types, presses Enter, pumps events as a transfer would, notes
    // whether any dialog has been asked so far, then logs end.
    const auto typeAndWait = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(window.box, &in);
        window.box->selectAll();
        QTest::keyClicks(window.box, c.refused ? QStringLiteral("150") : QStringLiteral("50"));
        QTest::keyClick(window.box, Qt::Key_Return);
        // The transfer lets events run.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        messageInside = !dialogs.questions().empty();
        window.log.push_back(QStringLiteral("end"));
    };
    // A poll is started by one tick of the loop; an action by posting SendToSensor and waiting
    // until the loop has run it.
    if (c.poll) {
        window.onPoll = typeAndWait;
        loop.tick();
    } else {
        window.onAction = [&](int) { typeAndWait(); };
        window.PostAction(ventora::ActionCodes::SendToSensor);
        ASSERT_TRUE(waitUntil([this] { return !window.log.empty(); }));
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    loop.detach();
    EXPECT_FALSE(messageInside);
    // Only an action logs itself, and the box still holds 10 then, because the commit has not run.
    const QString before = c.poll ? QString() : QStringLiteral("action:3:10");
    std::vector<QString> expected;
    if (!before.isEmpty()) expected.push_back(before);
    expected.push_back(QStringLiteral("end"));
    // A value in range is committed after the end; a refused one is never committed, its message
    // comes after the end and the box is set back to 10.
    if (!c.refused) expected.push_back(QStringLiteral("commit:50"));
    EXPECT_EQ(window.log, expected);
    EXPECT_EQ(dialogs.prompts(),
              c.refused ? QStringList{QStringLiteral("Level takes 0 to 100 %")} : QStringList{});
    EXPECT_EQ(window.box->text(), c.refused ? QStringLiteral("10") : QStringLiteral("50"));
}

INSTANTIATE_TEST_SUITE_P(Steps, EnterWhileBusyTest, ::testing::ValuesIn(kBusyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Enter in a box while another box's commit waits on the line: its commit
// runs after that one, not inside it.
TEST(CommitQueueTest, EnterDuringACommitCommitsAfterIt) {
    ventora::ResetProgramState();
    KitWindow window;
    EditingRule rule(&window);
    // The first box's commit enters 7 in the other box, presses Enter there and pumps events, and
    // the other box's commit runs only after box-end.
    rule.follow(window.box, [&window] {
        window.log.push_back(QStringLiteral("box-start"));
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(window.other, &in);
        window.other->setText(QStringLiteral("7"));
        QTest::keyClick(window.other, Qt::Key_Return);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window.log.push_back(QStringLiteral("box-end"));
    });
    rule.follow(window.other, [&window] {
        window.log.push_back(QStringLiteral("other:") + window.other->text());
    });
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(window.box, &in);
    QTest::keyClick(window.box, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&window] { return window.log.size() == 3u; }));
    EXPECT_EQ(window.log,
              (std::vector<QString>{QStringLiteral("box-start"), QStringLiteral("box-end"),
                                    QStringLiteral("other:7")}));
    ventora::ResetProgramState();
}

}  // namespace
