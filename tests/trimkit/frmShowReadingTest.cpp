/*
 * Tests frmShowReading through QtLiveReading, offscreen. showReadings runs the modal dialog and
 * returns whether Next was chosen. Each test acts from inside the modal loop: the reader, on its
 * first call, queues the test's actions on the event loop. The tests cover the Next, Cancel and
 * window-close results, the label texts and chart samples, and the timer state. They also check
 * that a reading never starts inside another and that the controls keep their fixed geometry.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "trimkit/ui/QtLiveReading.h"
#include "trimkit/ui/frmShowReading.h"

namespace TRIMKIT_NS::test {
namespace {

// The window itself, offscreen: each test answers from inside the modal
// loop, scheduled by the first reading, which the dialog takes as soon as
// it is up.
class frmShowReadingTest : public ::testing::Test {
protected:
    // A reader that returns the readings in turn and, at its first call,
    // schedules `then` on the event loop.
    LiveReadingDialog::Reader reader(std::vector<float> values, std::function<void()> then) {
        // Returns the values in turn and repeats the last one once they run out; m_calls counts
        // the calls across the reader's copies.
        return [this, values, then] {
            // The zero-delay timer lets `then` run after the reader returns, once the dialog's
            // loop is running.
            if (m_calls == 0) QTimer::singleShot(0, then);
            return values[std::min(m_calls++, values.size() - 1)];
        };
    }
    QString label(const char* name) {
        return form().findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QPushButton* button(const char* name) {
        return form().findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QTimer* timer() { return form().findChild<QTimer*>(QStringLiteral("Timer1")); }
    // Reaches the form through the dialog, so the lookups above see the same window the dialog
    // shows.
    frmShowReading& form() { return dialog.form(); }

    QtLiveReading dialog;
    // A second showReadings in one test must reset this, or its reader never queues its actions.
    size_t m_calls = 0;
};

TEST_F(frmShowReadingTest, NextAfterTwoSamplesGoesOn) {
    bool sawDialog = false;
    const bool next = dialog.showReadings(QStringLiteral("Expose the sensor to zero gas and"),
                                          reader({500, 510}, [&] {
                                              sawDialog = form().isVisible() && form().isModal();
                                              // Calling the tick handler directly takes the second
                                              // sample without waiting out the 2000 ms interval.
                                              form().Timer1_Timer();  // the second sample
                                              QTest::mouseClick(button("Command2"), Qt::LeftButton);
                                          }));
    EXPECT_TRUE(next);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(label("Label4"), "Expose the sensor to zero gas and");
    EXPECT_EQ(label("Label1"), "wait until readings has stabilized,");
    EXPECT_EQ(label("Label3"), "then click next to continue or cancel to abort.");
    EXPECT_EQ(label("Label2"), "Raw signal: 510");
    // The newest reading sits in slot 9, so the two samples end the chart window.
    EXPECT_EQ(form().chart().samples()[8], 500);
    EXPECT_EQ(form().chart().samples()[9], 510);
    EXPECT_EQ(timer()->interval(), 2000);
    // After Next the sampling timer is stopped and the form hidden.
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(form().isVisible());
}

TEST_F(frmShowReadingTest, CancelStopsAndTheNextShowStartsAfresh) {
    EXPECT_FALSE(dialog.showReadings(
        QStringLiteral("Expose the sensor to span gas and"),
        reader({700}, [&] { QTest::mouseClick(button("Command1"), Qt::LeftButton); })));
    // Cancel leaves blnCancelPressed set and makes showReadings return false.
    EXPECT_TRUE(form().blnCancelPressed);
    m_calls = 0;
    bool fresh = false;
    EXPECT_TRUE(dialog.showReadings(
        QStringLiteral("Expose the sensor to fresh air and"), reader({800}, [&] {
            // A new show must clear the cancel flag and the chart, or slot 8 would still hold 700.
            fresh = !form().blnCancelPressed && form().chart().samples()[8] == 0;
            button("Command2")->click();
        })));
    EXPECT_TRUE(fresh);
}

TEST_F(frmShowReadingTest, ClosingThroughTheWindowFrameIsACancel) {
    EXPECT_FALSE(dialog.showReadings(QStringLiteral("Expose the sensor to zero gas and"),
                                     reader({600}, [&] { form().close(); })));
    EXPECT_FALSE(timer()->isActive());
}

// A reading waits on the line and lets events run meanwhile; a tick that
// falls due then must not start a second reading in the middle of it.
TEST_F(frmShowReadingTest, AReadingNeverStartsInsideAnother) {
    int depth = 0;
    int deepest = 0;
    int readings = 0;
    const bool next = dialog.showReadings(QStringLiteral("Expose the sensor to zero gas and"), [&] {
        deepest = std::max(deepest, ++depth);
        if (++readings == 1) {
            // A zero-interval tick that falls due while the first reading is still running.
            timer()->start(0);
            // These events would let the tick run a second reading inside this one if the form
            // allowed it.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            QTimer::singleShot(0, [&] { button("Command2")->click(); });
        }
        --depth;
        return 500.0f;
    });
    EXPECT_TRUE(next);
    // A depth of 1 proves the tick never reentered the reader.
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(label("Label2"), "Raw signal: 500");
}

TEST_F(frmShowReadingTest, ControlsSitWhereTheLayoutPutsThem) {
    // Building the form is enough for the geometry checks; it is never shown.
    form();
    EXPECT_EQ(form().size(), QSize(312, 265));
    EXPECT_EQ(form().findChild<QWidget*>(QStringLiteral("Picture1"))->geometry(),
              QRect(49, 98, 213, 105));
    EXPECT_EQ(button("Command1")->geometry(), QRect(51, 222, 83, 21));
    EXPECT_EQ(button("Command2")->text(), "Next");
    EXPECT_TRUE(form().findChild<QLabel*>(QStringLiteral("Label4"))->font().bold());
    EXPECT_FALSE(form().findChild<QLabel*>(QStringLiteral("Label2"))->font().bold());
}

}  // namespace
}  // namespace TRIMKIT_NS::test
