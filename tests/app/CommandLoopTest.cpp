/*
 * Tests for a CommandLoop attached to one TestWindow, and then for the closing sequence run
 * through the whole program. Each fixture test builds a loop whose closing callback counts calls
 * in closes, so a test can tell whether and when the window closed. Codes the window posts run as
 * actions through the loop, and tick runs a poll or a simulation. The tests check that the shared
 * globals ActionCode, StatusText and CancelFlag end empty after every action, poll, throw or
 * refused close. They also cover the timer's period, which is read through an injected clock.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AppTestSupport.h"
#include "common/VbError.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

namespace {

// The loop on its own, around one test window.
class CommandLoopTest : public AppTest {
protected:
    // The loop's only closing hook is the lambda counting closes; the window is shown before the
    // loop attaches to it.
    void SetUp() override {
        AppTest::SetUp();
        window = std::make_unique<TestWindow>(QStringLiteral("test"));
        loop = std::make_unique<CommandLoop>([this] { ++closes; });
        window->show();
        loop->attach(window.get());
    }
    // The loop is reset before the window, so it is gone before the window it was attached to is
    // destroyed.
    void TearDown() override {
        loop.reset();
        window.reset();
        AppTest::TearDown();
    }
    // PostAction only queues the code; processEvents lets the loop pick it up, so the posted
    // action has already run when post returns.
    void post(int code) {
        window->PostAction(code);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<CommandLoop> loop;
    // Counts calls of the closing callback; tests that loop over cases set it back to 0 for each
    // case.
    int closes = 0;
};

// ReadFromSensor is recorded as code 1; the second processEvents shows the code was consumed and
// does not run again.
TEST_F(CommandLoopTest, APostedCodeRunsItsActionOnce) {
    post(ActionCodes::ReadFromSensor);
    EXPECT_EQ(window->actions, std::vector<int>{1});
    EXPECT_EQ(ActionCode, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->actions.size(), 1u);
}

// Only a status text that is not the cancel text reaches messages(), and StatusText is emptied
// after each action whichever text it held.
TEST_F(CommandLoopTest, TheStatusTextIsShownAfterTheActionUnlessCancelled) {
    window->onAction = [](int code) {
        StatusText = code == 1 ? QStringLiteral("Can't read from sensor") : CancelText();
    };
    post(ActionCodes::ReadFromSensor);
    post(ActionCodes::SendToSensor);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Can't read from sensor")});
    EXPECT_TRUE(StatusText.isEmpty());
}

// A click on Send while the read runs is dropped, not queued: afterwards only code 1 has run and
// ActionCode is back to 0.
TEST_F(CommandLoopTest, ACodePostedDuringAnActionIsLost) {
    window->onAction = [this](int code) {
        if (code != ActionCodes::ReadFromSensor) return;
        // The technician clicks Send while the read waits on the line.
        QTest::mouseClick(window->btnSendToSensor(), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    post(ActionCodes::ReadFromSensor);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->actions, std::vector<int>{1});
    EXPECT_EQ(ActionCode, 0);
}

// While an action runs its commands are unavailable, and afterwards each is
// as the window left it: here the read finds no unit and the window goes
// simulated, which leaves the device commands off.
TEST_F(CommandLoopTest, DuringAnActionItsCommandsAreHeldAndComeBackAsTheWindowLeftThem) {
    // Enabled state of seven controls in a fixed order; the expectations below index into this
    // order, with the last two being mComSet and cbxSimulated.
    const auto states = [this] {
        std::vector<bool> on;
        for (QObject* control : std::initializer_list<QObject*>{
                 window->btnReadFromSensor(), window->btnSendToSensor(), window->mReadfromsensor(),
                 window->mSendtosensor(), window->mCalibrate(), window->mComSet(),
                 window->cbxSimulated()})
            on.push_back(control->property("enabled").toBool());
        return on;
    };
    // Two step buttons of the window's own, held as the others are (one given
    // twice), one of them off before the read.
    auto* up = new QPushButton(window.get());
    auto* down = new QPushButton(window.get());
    // up is handed over twice and down is off before the read; afterwards up is on and down is
    // still off, so each held control gets back its own earlier state and a duplicate changes
    // nothing.
    for (QPushButton* step : {up, up, down}) window->HoldDuringActions(step);
    down->setEnabled(false);
    std::vector<bool> during;
    bool exitDuring = false;
    bool stepsDuring = true;
    // Records the controls while the action runs (all seven off, the steps off, mExit still on).
    // ShowModeCommands(true) for the read then leaves only mComSet and cbxSimulated on once the
    // action ends.
    window->onAction = [&](int code) {
        during = states();
        exitDuring = window->findChild<QAction*>(QStringLiteral("mExit"))->isEnabled();
        stepsDuring = up->isEnabled() || down->isEnabled();
        window->ShowModeCommands(code == ActionCodes::ReadFromSensor);
    };
    post(ActionCodes::ReadFromSensor);
    EXPECT_EQ(during, std::vector<bool>(7, false));
    EXPECT_TRUE(exitDuring);
    EXPECT_FALSE(stepsDuring);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false, true, true}));
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    // Send (code 3) calls ShowModeCommands(false), so afterwards all seven are on, while the steps
    // still keep their own states.
    post(ActionCodes::SendToSensor);
    EXPECT_EQ(window->actions, (std::vector<int>{1, 3}));
    EXPECT_EQ(states(), std::vector<bool>(7, true));
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
}

// File > Exit, or a close button with its "Please wait", during an action:
// the action keeps its wait text and runs to its end, then the window
// closes, as with the close box.
TEST_F(CommandLoopTest, ExitDuringAnActionClosesWhenItEndsAndLeavesItsWaitText) {
    // withWait posts Close with the wait flag as a close button does, otherwise File > Exit is
    // triggered. In both cases closes is still 0 inside the action, the wait label keeps its text,
    // and the close happens once after the action ends.
    for (const bool withWait : {false, true}) {
        SCOPED_TRACE(withWait ? "close button" : "File > Exit");
        closes = 0;
        QString waitText;
        int closesDuring = -1;
        window->onAction = [&](int) {
            Common::ShowMessage(QStringLiteral("Saving settings"), false, window.get(), false, true,
                                true);
            if (withWait)
                window->PostAction(ActionCodes::Close, true);
            else
                window->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
            QCoreApplication::processEvents();
            waitText = frmMsg::instance() ? frmMsg::instance()->Label1()->text() : QString();
            closesDuring = closes;
        };
        post(ActionCodes::SaveSettings);
        QCoreApplication::processEvents();
        EXPECT_EQ(waitText, QStringLiteral("Saving settings"));
        EXPECT_EQ(closesDuring, 0);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(ActionCode, 0);
    }
}

// Send and then Exit or the close box, clicked while a poll waits on the
// line: the send runs once the poll is over, then the window closes.
TEST_F(CommandLoopTest, ACloseAfterACodeWaitingForAPollFollowsThatCode) {
    // The poll clicks Send and then asks to close. closesAtSend being 0 proves the queued send ran
    // before the close, and closes being 1 proves the close ran once.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "File > Exit");
        closes = 0;
        window->actions.clear();
        int closesAtSend = -1;
        window->onAction = [&](int) { closesAtSend = closes; };
        window->onPoll = [&] {
            QTest::mouseClick(window->btnSendToSensor(), Qt::LeftButton);
            if (closeBox)
                window->close();
            else
                window->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
            QCoreApplication::processEvents();
        };
        // onPoll is cleared right after this tick so that the extra processEvents rounds cannot
        // poll again and repeat the clicks.
        loop->tick();
        window->onPoll = nullptr;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(window->actions, std::vector<int>{ActionCodes::SendToSensor});
        EXPECT_EQ(closesAtSend, 0);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(ActionCode, 0);
    }
}

// A close box clicked inside the action is deferred: closes is 0 while the read runs and 1
// afterwards.
TEST_F(CommandLoopTest, TheCloseBoxDuringAnActionClosesWhenTheActionEnds) {
    int closesDuringRead = -1;
    window->onAction = [&](int) {
        window->close();
        QCoreApplication::processEvents();
        closesDuringRead = closes;
    };
    post(ActionCodes::ReadFromSensor);
    QCoreApplication::processEvents();
    EXPECT_EQ(closesDuringRead, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(window->actions, std::vector<int>{1});
}

// This test swaps in its own loop. Assigning to loop destroys the fixture's loop, so the new one
// must be attached again.
TEST_F(CommandLoopTest, CodeFourteenRunsTheClosingSequence) {
    bool actionRunning = false;
    loop = std::make_unique<CommandLoop>([&] {
        ++closes;
        actionRunning = loop->actionRunning();
    });
    loop->attach(window.get());
    post(ActionCodes::Close);
    EXPECT_EQ(closes, 1);
    // The callback records actionRunning at the moment it runs, which shows that code 14 runs the
    // closing sequence as the posted action itself.
    EXPECT_TRUE(actionRunning) << "the closing sequence runs as the posted action";
    EXPECT_TRUE(window->actions.empty()) << "code 14 is the loop's, not the window's action";
    EXPECT_EQ(ActionCode, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1) << "once";
}

// A close box clicked after the action has finished also gives exactly one close.
TEST_F(CommandLoopTest, TheCloseBoxAfterAnActionRunsTheClosingSequenceOnce) {
    QTest::mouseClick(window->btnReadFromSensor(), Qt::LeftButton);
    QCoreApplication::processEvents();
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(window->actions, std::vector<int>{1});
}

// The closing question sends to the device first, as frm6 does while its
// VAV output is in a test position, and the send fails or throws.
struct ClosingSend {
    const char* name;
    // Selects how leaving is asked for: loop->closeRequested(), or code 14 put in ActionCode and
    // run with runPostedAction.
    bool closeBox;  // else File > Exit (code 14)
    bool throws;
};
// clang-format off
const ClosingSend kClosingSends[] = {
    {"CloseBoxSendFails",   true,  false},
    {"CloseBoxSendThrows",  true,  true},
    {"ExitSendFails",       false, false},
    {"ExitSendThrows",      false, true},
};
// clang-format on

TEST_F(CommandLoopTest, AClosingQuestionsFailedSendEndsAsAnyActionDoes) {
    // For each case the closing question sends first. The send sets CancelFlag and then either
    // throws or leaves a failure status, and onReadyToClose refuses the close when StatusText is
    // not empty. The expectations show the loop ends this as any action: no close, the failure
    // text shown only when nothing was thrown, afterActions run once, and every global cleared.
    for (const ClosingSend& c : kClosingSends) {
        SCOPED_TRACE(c.name);
        window->afterActions = 0;
        window->actions.clear();
        dialogs.clear();
        window->onAction = [&](int) {
            CancelFlag = true;  // the technician clicked Cancel meanwhile
            if (c.throws) throw VbError(1001, QStringLiteral("Communication error"));
            StatusText = QStringLiteral("Can't save to sensor");
        };
        window->onReadyToClose = [&] {
            window->RunAction(ActionCodes::SendToSensor);
            return StatusText.isEmpty();
        };
        const auto leave = [&] {
            if (c.closeBox) return loop->closeRequested();
            ActionCode = ActionCodes::Close;
            loop->runPostedAction();
        };
        if (c.throws)
            EXPECT_THROW(leave(), VbError);
        else
            leave();

        EXPECT_EQ(closes, 0);
        EXPECT_EQ(window->actions, std::vector<int>{ActionCodes::SendToSensor});
        // A thrown VbError shows no message here; only the status text of a send that failed
        // without throwing is shown.
        EXPECT_EQ(messages(), c.throws ? QStringList{} : QStringList{"Can't save to sensor"});
        EXPECT_FALSE(loop->actionRunning());
        EXPECT_FALSE(window->loopBusy());
        EXPECT_EQ(window->afterActions, 1) << "the port is closed as after any action";
        EXPECT_FALSE(CancelFlag);
        EXPECT_EQ(ActionCode, 0);
        EXPECT_TRUE(StatusText.isEmpty());
        // Polls resume, and the next code runs.
        EXPECT_TRUE(loop->tickTimer().isActive());
        const int polls = window->polls;
        loop->tick();
        EXPECT_EQ(window->polls, polls + 1);
        window->onAction = nullptr;
        post(ActionCodes::ReadFromSensor);
        EXPECT_EQ(window->actions.back(), ActionCodes::ReadFromSensor);
    }
}

// When the action throws, the loop still clears ActionCode, runs afterActions and keeps the timer
// running before the VbError reaches the caller.
TEST_F(CommandLoopTest, AnActionOrPollThatThrowsLeavesTheLoopRunning) {
    window->onAction = [](int) { throw VbError(1001, QStringLiteral("Communication error")); };
    ActionCode = ActionCodes::ReadFromSensor;
    EXPECT_THROW(loop->runPostedAction(), VbError);
    EXPECT_FALSE(loop->actionRunning());
    EXPECT_FALSE(window->loopBusy());
    EXPECT_EQ(window->afterActions, 1);
    EXPECT_EQ(ActionCode, 0);
    EXPECT_TRUE(loop->tickTimer().isActive());

    window->onAction = nullptr;
    // A throwing poll likewise leaves the window not busy and the timer running, and a later Send
    // still runs.
    window->onPoll = [] { throw VbError(1001, QStringLiteral("Communication error")); };
    EXPECT_THROW(loop->tick(), VbError);
    EXPECT_FALSE(window->loopBusy());
    EXPECT_TRUE(loop->tickTimer().isActive());
    window->onPoll = nullptr;
    post(ActionCodes::SendToSensor);
    EXPECT_EQ(window->actions,
              (std::vector<int>{ActionCodes::ReadFromSensor, ActionCodes::SendToSensor}));
}

// CancelFlag set before attach stands for a Cancel left over from the start; attach clears it.
TEST_F(CommandLoopTest, ACancelLeftFromTheStartIsClearedWhenTheLoopTakesTheWindow) {
    loop->detach();
    CancelFlag = true;  // clicked in the wait window while the window read the unit
    loop->attach(window.get());
    EXPECT_FALSE(CancelFlag);
}

// A live window that is not simulated gets a poll, not a simulation, on each tick, and the period
// stays 2000 ms.
TEST_F(CommandLoopTest, AnIdleLiveWindowIsPolledEveryTwoSeconds) {
    EXPECT_EQ(loop->tickTimer().interval(), 2000);
    EXPECT_TRUE(loop->tickTimer().isActive());
    loop->tick();
    EXPECT_EQ(window->polls, 1);
    EXPECT_EQ(window->simulations, 0);
    EXPECT_EQ(loop->tickTimer().interval(), 2000);
}

// A poll starts a period after the last one started: the time its own
// reads take counts within the period, and one that took the whole period
// is followed at once. After an action the whole period passes first.
TEST_F(CommandLoopTest, APollStartsAPeriodAfterTheLastOneStarted) {
    // The clock only moves when the test moves now. Each poll adds pollMs, and the next interval
    // is 2000 - pollMs with a floor of 0, for example 1100 -> 900 and 3050 -> 0, not a negative
    // interval.
    qint64 now = 0;
    loop->setMonotonicMs([&now] { return now; });
    const struct {
        int pollMs;
        int next;
    } cases[] = {{1100, 900}, {150, 1850}, {0, 2000}, {2000, 0}, {3050, 0}};
    for (const auto& c : cases) {
        window->onPoll = [&now, c] { now += c.pollMs; };
        loop->tick();
        EXPECT_EQ(loop->tickTimer().interval(), c.next) << c.pollMs;
        EXPECT_TRUE(loop->tickTimer().isActive());
        // Time advanced between cases, so that each case starts long after the previous poll.
        now += 5000;
    }
    window->onPoll = [&now] { now += 1100; };
    loop->tick();
    // A 300 ms action after an 1100 ms poll still leaves the full 2000 ms, not 900 or 600, since
    // the period restarts after an action.
    window->onAction = [&now](int) { now += 300; };
    post(ActionCodes::ReadFromSensor);
    EXPECT_EQ(loop->tickTimer().interval(), 2000);
}

// A failed poll shows NoSensorText, ticks cbxSimulated and calls the window's mode switch once
// with true. The next tick then simulates instead of polling, so polls stays 1.
TEST_F(CommandLoopTest, AFailedPollSwitchesToSimulatedMode) {
    window->pollResult = false;
    loop->tick();
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(CommandLoop::NoSensorText)});
    EXPECT_TRUE(window->cbxSimulated()->isChecked());
    EXPECT_EQ(window->simModes, std::vector<bool>{true});
    loop->tick();
    EXPECT_EQ(window->simulations, 1);
    EXPECT_EQ(window->polls, 1);
}

// When StatusText holds the cancel text, a failed poll shows nothing and does not switch to
// simulated mode.
TEST_F(CommandLoopTest, APollCancelledByTheTechnicianSaysNothing) {
    window->pollResult = false;
    StatusText = CancelText();
    loop->tick();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(window->cbxSimulated()->isChecked());
}

// After detach a posted code finds no loop and the timer is stopped.
TEST_F(CommandLoopTest, ADetachedWindowRunsNothing) {
    loop->detach();
    post(ActionCodes::ReadFromSensor);
    EXPECT_TRUE(window->actions.empty());
    EXPECT_FALSE(loop->tickTimer().isActive());
}

// The closing sequence through the program, from a simulated start.
class CloseSensorFormTest : public AppTest {
protected:
    // Creates an empty Zelvan.sim in the program folder to match simEntry, runs Main, chooses
    // start option 2 and clicks Start. It fails the test if no window is shown.
    void openSimulated() {
        simEntry = QStringLiteral("Zelvan");
        QFile file(QDir(programFolder()).filePath(QStringLiteral("Zelvan.sim")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        program->Main();
        QTest::mouseClick(dialog().optStartMode(2), Qt::LeftButton);
        clickStart();
        ASSERT_NE(shownWindow(), nullptr);
    }
};

// Closing reads the window back once, hides it and returns to the start dialog without ending the
// program. The next Start shows the same window object, initialised a second time.
TEST_F(CloseSensorFormTest, ClosingReadsTheWindowBackAndShowsTheStartDialog) {
    openSimulated();
    TestWindow* window = shownWindow();
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->readCalls, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(atStartDialog());
    EXPECT_FALSE(ended);
    // The window is reused for the next start.
    clickStart();
    EXPECT_EQ(shownWindow(), window);
    EXPECT_EQ(window->initCalls, 2);
}

// With "don't show" checked on the start dialog, the closing sequence ends the program and the
// dialog stays hidden.
TEST_F(CloseSensorFormTest, WithTheDialogSwitchedOffClosingEndsTheProgram) {
    openSimulated();
    dialog().cbxDontShow()->setChecked(true);
    shownWindow()->PostAction(ActionCodes::Close);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(dialog().isVisible());
}

}  // namespace
