/*
 * Exercises the frmMsg wait window through Common::ShowMessage, the WaitWindow interface and its
 * static library hooks, checking which of its three text lines and its progress bar show, where
 * they sit and how tall the window gets. Each test ends with frmMsg::unload, so the next one
 * starts with no window and frmMsg::instance() returning null. Behaviour driven by the window's
 * 100 ms timer is checked through eventually, because that timer only fires while the Qt event
 * loop processes events. Program globals such as ActionText, ProgressPercent, CancelFlag and
 * StatusText carry text and state between the tests and the window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "EngineTestSupport.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WaitWindow.h"
#include "ventora/engine/widgets/QtWaitWindow.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

namespace {

// Lets the event loop run until the condition holds (false after 5 s).
bool eventually(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000) return false;
        // The 20 ms cap keeps each pass short, so the condition is rechecked several times per 100
        // ms timer tick and the 5 s limit is kept closely.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// One row of the layout table: which lines ShowMessage is told to hide, and the expected pixel
// tops of the lines, top of the Cancel button and window height.
struct LayoutCase {
    bool hide1, hide2, hide3;
    std::vector<int> visibleTops;  // pixels, line 1..3 in order; -1 = hidden
    int cancelTop;
    int height;
};

class frmMsgLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // Unloading after each case makes the next case build a fresh window instead of reusing the
    // previous case's layout.
    void TearDown() override { frmMsg::unload(); }
};

TEST_P(frmMsgLayoutTest, StacksTheVisibleLinesAndSizesTheWindow) {
    const LayoutCase& c = GetParam();
    // The second argument true keeps the progress bar hidden, as the last checks confirm, so only
    // the three hide flags change the layout.
    Common::ShowMessage(QStringLiteral("Reading sensor"), true, nullptr, c.hide1, c.hide2, c.hide3);
    frmMsg* w = frmMsg::instance();
    ASSERT_NE(w, nullptr);
    const QLabel* lines[] = {w->findChild<QLabel*>(QStringLiteral("Label1")),
                             w->findChild<QLabel*>(QStringLiteral("Label2")),
                             w->findChild<QLabel*>(QStringLiteral("Label3"))};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(lines[i], nullptr);
        // A negative entry means the line must be hidden, and its geometry is then not checked.
        if (c.visibleTops[static_cast<size_t>(i)] < 0) {
            EXPECT_TRUE(lines[i]->isHidden()) << "line " << i + 1;
        } else {
            EXPECT_FALSE(lines[i]->isHidden()) << "line " << i + 1;
            // Every visible line is 247 by 17 pixels at x 4; only its top varies, stepping 17
            // pixels per visible line from 8.
            EXPECT_EQ(lines[i]->geometry(),
                      QRect(4, c.visibleTops[static_cast<size_t>(i)], 247, 17))
                << "line " << i + 1;
        }
    }
    // Each hidden line moves Cancel up and shrinks the window by 17 pixels: three visible lines
    // give 68 and 128, two give 51 and 111, one gives 34 and 94.
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Command1"))->y(), c.cancelTop);
    EXPECT_EQ(w->height(), c.height);
    EXPECT_TRUE(w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isHidden());
    // Label1 gets the message text even in the cases where it is hidden.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Reading sensor"));
}

// The form's twips divided by 15.
INSTANTIATE_TEST_SUITE_P(HideFlags, frmMsgLayoutTest,
                         ::testing::Values(LayoutCase{false, false, false, {8, 25, 42}, 68, 128},
                                           LayoutCase{false, false, true, {8, 25, -1}, 51, 111},
                                           LayoutCase{false, true, false, {8, -1, 25}, 51, 111},
                                           LayoutCase{false, true, true, {8, -1, -1}, 34, 94},
                                           LayoutCase{true, false, false, {-1, 8, 25}, 51, 111},
                                           LayoutCase{true, false, true, {-1, 8, -1}, 34, 94},
                                           LayoutCase{true, true, false, {-1, -1, 8}, 34, 94}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // The name lists the visible lines, so the case {false, true, false}
                             // becomes ShowsLines13.
                             const LayoutCase& c = info.param;
                             std::string name = "ShowsLines";
                             if (!c.hide1) name += '1';
                             if (!c.hide2) name += '2';
                             if (!c.hide3) name += '3';
                             return name;
                         });

class frmMsgTest : public FrameTest {
protected:
    // The window is unloaded before the base fixture tears down its own state.
    void TearDown() override {
        frmMsg::unload();
        FrameTest::TearDown();
    }
};

TEST_F(frmMsgTest, LinkingTheWidgetsLibraryMakesFrmMsgTheEnginesWaitWindow) {
    // The test expects QtWaitWindow to be the current wait window without setting it itself.
    EXPECT_EQ(&WaitWindow::current(), &QtWaitWindow::instance());
    QWidget caller;
    WaitWindow::current().showMessage(QStringLiteral("Please wait"), true, &caller, false, true,
                                      true);
    ASSERT_NE(frmMsg::instance(), nullptr);
    EXPECT_EQ(frmMsg::instance()->Label1()->text(), QStringLiteral("Please wait"));
    // The window becomes a child of the caller widget passed in.
    EXPECT_EQ(frmMsg::instance()->parentWidget(), &caller);
    WaitWindow::current().showLibraryText(QStringLiteral("Sending block 3"));
    EXPECT_EQ(frmMsg::instance()->Label1()->text(), QStringLiteral("Sending block 3"));
    // Empty text through the interface closes and unloads the window, just as it does through
    // Common::ShowMessage.
    WaitWindow::current().showMessage(QString(), true, &caller, false, false, false);
    EXPECT_EQ(frmMsg::instance(), nullptr);
}

TEST_F(frmMsgTest, ProgressBarAddsRoomBelowTheLinesWithoutGrowingOnRepeat) {
    // Three identical calls must leave the height at one layout plus one bar, not add the bar's
    // room once per call.
    for (int call = 0; call < 3; ++call)
        Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, true, true);
    frmMsg* w = frmMsg::instance();
    ASSERT_NE(w, nullptr);
    const auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    EXPECT_FALSE(bar->isHidden());
    // One visible line gives 1410 twips and the bar adds 270, so 1680 / 15 = 112 pixels, with the
    // bar's top 300 twips above the bottom at 1380 / 15 = 92.
    EXPECT_EQ(w->height(), (1410 + 270) / 15);
    EXPECT_EQ(bar->y(), (1410 + 270 - 300) / 15);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(frmMsgTest, AllLinesHiddenKeepsThePreviousLayout) {
    // With every line hidden on a fresh window, the window keeps its initial size: 1920 / 15 = 128
    // pixels high with Cancel at 1020 / 15 = 68, the same as the three-line layout.
    Common::ShowMessage(QStringLiteral("Fresh"), true, nullptr, true, true, true);
    frmMsg* w = frmMsg::instance();
    EXPECT_EQ(w->height(), 1920 / 15);
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Command1"))->y(), 1020 / 15);

    Common::ShowMessage(QStringLiteral("One line"), true, nullptr, false, true, true);
    // After a one-line layout, hiding all lines again leaves that layout as it was: height 94 and
    // Cancel at 34.
    Common::ShowMessage(QStringLiteral("Again"), true, nullptr, true, true, true);
    EXPECT_EQ(w->height(), 1410 / 15);
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Command1"))->y(), 510 / 15);
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Label2"))->isHidden());
}

TEST_F(frmMsgTest, EmptyTextClosesTheWindowAndRestoresTheCallersPointer) {
    QWidget caller;
    caller.show();
    // Closing when no window is open is accepted and leaves the caller's pointer as an arrow.
    Common::ShowMessage(QString(), true, &caller);
    EXPECT_EQ(frmMsg::instance(), nullptr);
    EXPECT_EQ(caller.cursor().shape(), Qt::ArrowCursor);

    Common::ShowMessage(QStringLiteral("Please wait"), true, &caller, false, true, true);
    ASSERT_NE(frmMsg::instance(), nullptr);
    EXPECT_TRUE(frmMsg::instance()->isVisible());
    EXPECT_EQ(frmMsg::instance()->parentWidget(), &caller);
    // While the window is open the caller shows the wait cursor; closing must put the arrow back.
    EXPECT_EQ(caller.cursor().shape(), Qt::WaitCursor);

    Common::ShowMessage(QString(), true, &caller);
    EXPECT_EQ(frmMsg::instance(), nullptr);
    EXPECT_EQ(caller.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(frmMsgTest, LibraryProgressPlacesTheBarInsideTheWindowAndStopsTheTimer) {
    Common::ShowMessage(QStringLiteral("Loading settings"), true, nullptr, false, true, true);
    frmMsg* w = frmMsg::instance();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ProgressBar1()->isHidden());
    // The library hooks are static and act on the open instance w.
    frmMsg::ShowLibraryText(QStringLiteral("Sending block 3"));
    frmMsg::ShowLibraryProgress(140);
    // The bar shows the value from the last call, and the window grows by the same 270 twips as
    // for a bar requested through ShowMessage.
    frmMsg::ShowLibraryProgress(55);
    // Once the library reports progress Timer1 must be stopped; the label and bar then hold what
    // the library last sent.
    EXPECT_FALSE(w->Timer1()->isActive());
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Sending block 3"));
    EXPECT_FALSE(w->ProgressBar1()->isHidden());
    EXPECT_EQ(w->ProgressBar1()->value(), 55);
    EXPECT_EQ(w->height(), (1410 + 270) / 15);
    // The bar's bottom edge must lie inside the grown window.
    EXPECT_LE(w->ProgressBar1()->geometry().bottom(), w->height());
}

TEST_F(frmMsgTest, TimerCopiesTheProtocolsTextAndProgressIntoVisibleControls) {
    // The second argument false starts Timer1 and shows the bar; all three lines are visible here.
    Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, false, false);
    frmMsg* w = frmMsg::instance();
    auto* timer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(timer->isActive());
    // Label3 is given text so the test can see a tick clear it.
    w->Label3()->setText(QStringLiteral("stale"));

    ActionText = QStringLiteral("Reading from sensor");
    ProgressPercent = 42;
    // Each tick copies ActionText into Label2 and ProgressPercent into the bar, so setting the
    // globals is enough; eventually waits for a tick to do it.
    EXPECT_TRUE(eventually([&] { return w->Label2()->text() == ActionText; }));
    EXPECT_TRUE(eventually([&] { return w->ProgressBar1()->value() == 42; }));
    EXPECT_EQ(w->Label3()->text(), QString());
    // Label1 keeps the text ShowMessage gave it.
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Reading sensor"));
}

TEST_F(frmMsgTest, HiddenLinesAreLeftAloneByTheTimer) {
    Common::ShowMessage(QStringLiteral("Please wait"), false, nullptr, false, true, true);
    frmMsg* w = frmMsg::instance();
    ActionText = QStringLiteral("Sending to sensor");
    ProgressPercent = 70;
    // The bar is visible, so its update proves that the timer has ticked.
    EXPECT_TRUE(eventually([&] { return w->ProgressBar1()->value() == 70; }));
    // Label2 is hidden in this window, so the tick must leave its text empty instead of copying
    // ActionText.
    EXPECT_EQ(w->Label2()->text(), QString());
}

TEST_F(frmMsgTest, CancelMarksTheActionCancelledAndLeavesTheWindowOpen) {
    Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, true, true);
    frmMsg* w = frmMsg::instance();
    // Clicking Cancel sets CancelFlag and StatusText, while the window, its instance and its
    // button text stay as they were.
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(CancelFlag);
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
    EXPECT_EQ(frmMsg::instance(), w);
    EXPECT_EQ(w->Command1()->text(), QStringLiteral("Cancel"));
}

// Return on the window, which has the keyboard on its one button, is its
// Cancel; other keys are not.
TEST_F(frmMsgTest, ReturnOnTheWindowIsItsCancel) {
    // Both Return and Enter are tried; the window stays loaded between passes and is reused by the
    // next ShowMessage.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, true, true);
        frmMsg* w = frmMsg::instance();
        const auto press = [w](Qt::Key pressed) {
            QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
            // Each key is sent straight to Command1, where the keyboard focus lies.
            QApplication::sendEvent(w->Command1(), &event);
        };
        press(Qt::Key_A);
        EXPECT_FALSE(CancelFlag);
        press(key);
        EXPECT_TRUE(CancelFlag);
        EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
        // The globals are reset so the next key's pass starts with no cancel recorded.
        CancelFlag = false;
        StatusText.clear();
    }
}

}  // namespace
