/*
 * Checks how the engine routes progress messages to a wait window. Common::ShowMessage and
 * WaitWindow::current() reach whatever window a ScopedWaitWindow has installed, and show nothing
 * when none is installed. RecordingWaitWindow records the calls it gets so the tests can compare
 * them. The last tests cover cancelling: WaitWindow::Cancel sets CancelFlag and the status text,
 * and a CancelRelay hands that cancel on once per action. ResetProgramState runs around each test
 * because these flags and texts are program-wide.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>

#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WaitWindow.h"

using namespace ventora;

namespace {

// A wait window that writes down what it was asked.
class RecordingWaitWindow : public WaitWindow {
public:
    // Every text is kept in order, but only the layout flags and caller of the latest call are
    // kept.
    void showMessage(const QString& text, bool noProgressBar, QObject* caller, bool hideLine1,
                     bool hideLine2, bool hideLine3) override {
        shown << text;
        lastNoProgressBar = noProgressBar;
        lastCaller = caller;
        lastHidden = {hideLine1, hideLine2, hideLine3};
    }
    void showLibraryText(const QString& text) override { libraryTexts << text; }
    void showLibraryProgress(int percent) override { progress.push_back(percent); }

    QStringList shown;
    bool lastNoProgressBar = false;
    QObject* lastCaller = nullptr;
    std::array<bool, 3> lastHidden{};
    QStringList libraryTexts;
    std::vector<int> progress;
};

class WaitWindowTest : public ::testing::Test {
protected:
    // CancelFlag and StatusText are program-wide, so both ends of each test reset them.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(WaitWindowTest, WithoutAWindowInstalledTheEngineShowsNothing) {
    // The engine alone links no widgets library, so nothing is in force.
    ASSERT_EQ(WaitWindow::setCurrent(nullptr), nullptr);
    // Widgets are counted before and after so the test sees that no top-level widget was created.
    const int before = static_cast<int>(QApplication::topLevelWidgets().size());
    Common::ShowMessage(QStringLiteral("Reading from sensor"), false, nullptr, false, true, true);
    WaitWindow::current().showLibraryText(QStringLiteral("Sending block 3"));
    WaitWindow::current().showLibraryProgress(40);
    Common::ShowMessage(QString());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_TRUE(StatusText.isEmpty());
}

TEST_F(WaitWindowTest, TheInstalledWindowGetsEveryCallForTheLifeOfItsScope) {
    RecordingWaitWindow window;
    QObject caller;
    {
        // The scope installs the window for its lifetime; the message after the closing brace
        // reaches no window and is not recorded.
        ScopedWaitWindow scope(window);
        Common::ShowMessage(QStringLiteral("Please wait"), true, &caller, false, true, false);
        WaitWindow::current().showLibraryText(QStringLiteral("Sending block 3"));
        WaitWindow::current().showLibraryProgress(55);
        Common::ShowMessage(QString());
    }
    Common::ShowMessage(QStringLiteral("After the scope"));
    EXPECT_EQ(window.shown, (QStringList{QStringLiteral("Please wait"), QString()}));
    // The last recorded call was ShowMessage with an empty text and no caller, so the caller from
    // the first call has been replaced by null.
    EXPECT_EQ(window.lastCaller, nullptr);
    EXPECT_EQ(window.libraryTexts, QStringList{QStringLiteral("Sending block 3")});
    EXPECT_EQ(window.progress, std::vector<int>{55});
}

TEST_F(WaitWindowTest, ShowMessagePassesItsLayoutAndCallerThrough) {
    RecordingWaitWindow window;
    ScopedWaitWindow scope(window);
    QObject caller;
    Common::ShowMessage(QStringLiteral("Please wait"), true, &caller, true, false, true);
    EXPECT_TRUE(window.lastNoProgressBar);
    EXPECT_EQ(window.lastCaller, &caller);
    EXPECT_EQ(window.lastHidden, (std::array<bool, 3>{true, false, true}));
}

TEST_F(WaitWindowTest, CancelMarksTheRunningActionCancelled) {
    WaitWindow::Cancel();
    // Cancel sets the flag and writes "Avbryt" as the status.
    EXPECT_TRUE(CancelFlag);
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
}

// One action's progress events as a central-unit window relays them, and
// whether each hands a cancel to the link.
TEST_F(WaitWindowTest, TheRelayHandsEachActionsCancelToTheLinkOnce) {
    // take reports a cancel once per action: false before any Cancel, true once after it, then
    // false until the flag is cleared.
    CancelRelay relay;
    EXPECT_FALSE(relay.take());
    WaitWindow::Cancel();
    // The status is cleared first to show that take writes the cancel text back.
    StatusText.clear();
    EXPECT_TRUE(relay.take());
    EXPECT_EQ(StatusText, CancelText());
    // The cancelled transfer's last events, and what the action does after it.
    EXPECT_FALSE(relay.take());
    WaitWindow::Cancel();  // clicked again
    EXPECT_FALSE(relay.take());

    // The next action's Cancel goes on again.
    CancelFlag = false;
    relay.reset();
    EXPECT_FALSE(relay.take());
    WaitWindow::Cancel();
    EXPECT_TRUE(relay.take());
    // A flag cleared between two events starts afresh too.
    CancelFlag = false;
    EXPECT_FALSE(relay.take());
    WaitWindow::Cancel();
    EXPECT_TRUE(relay.take());
}

}  // namespace
