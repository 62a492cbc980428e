/*
 * Tests the span calibration note: its texts, its initial focus, and how Next, Cancel and Escape
 * end it. ShowAndWait runs the note until a button is pressed, returning true for Next and false
 * for Cancel. The tests press buttons from a zero-delay timer that fires only once that wait's
 * event loop is running. Each test starts from reset program state with a virtual clock installed
 * as the current clock, and removes the clock again afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/Clock.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/widgets/frmSpanCalNote.h"

using namespace ventora;

namespace {

class frmSpanCalNoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        Clock::setCurrent(&m_clock);
    }
    void TearDown() override {
        m_clock.onYield = nullptr;
        Clock::setCurrent(nullptr);
    }

    // Presses a button of the note once the note's event loop runs.
    static void pressWhenShown(const char* button) {
        // A zero-delay timer fires only when an event loop processes events, which here is
        // ShowAndWait's loop; hidden notes are skipped, so only the one being waited on is
        // clicked.
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* note = qobject_cast<frmSpanCalNote*>(w);
                if (note && note->isVisible())
                    note->findChild<QPushButton*>(QLatin1String(button))->click();
            }
        });
    }

    VirtualClock m_clock;
};

TEST_F(frmSpanCalNoteTest, NoteShowsItsTextAndOffersCancelFirst) {
    frmSpanCalNote note;
    note.show();
    EXPECT_EQ(note.windowTitle(), QStringLiteral("Span cal note"));
    EXPECT_FALSE(note.isModal());
    EXPECT_EQ(note.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Note!"));
    EXPECT_TRUE(note.findChild<QLabel*>(QStringLiteral("Label2"))
                    ->text()
                    .startsWith(QStringLiteral(
                        "The Span constant is given from the factory calibration  and  is")));
    EXPECT_TRUE(note.findChild<QLabel*>(QStringLiteral("Label2"))
                    ->text()
                    .endsWith(QStringLiteral("0.3 l/min.")));
    EXPECT_EQ(note.findChild<QPushButton*>(QStringLiteral("Command2"))->text(),
              QStringLiteral("Next"));
    EXPECT_EQ(note.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
              QStringLiteral("Cancel"));
    // Cancel, not Next, has the keyboard focus when the note opens.
    EXPECT_EQ(note.focusWidget(), note.Command1());
}

TEST_F(frmSpanCalNoteTest, NextGoesOn) {
    pressWhenShown("Command2");
    EXPECT_TRUE(frmSpanCalNote::ShowAndWait(nullptr));
    // Going on through Next leaves StatusText empty.
    EXPECT_EQ(StatusText, QString());
}

TEST_F(frmSpanCalNoteTest, CancelMarksTheActionCancelled) {
    pressWhenShown("Command1");
    EXPECT_FALSE(frmSpanCalNote::ShowAndWait(nullptr));
    // Cancel makes ShowAndWait return false and sets StatusText to the same "Avbryt" the wait
    // window's Cancel sets.
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
}

TEST_F(frmSpanCalNoteTest, EscapeCancelsToo) {
    frmSpanCalNote note;
    note.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is sent to the note itself, not to a button, and closes it with the same status as
    // Cancel.
    QApplication::sendEvent(&note, &escape);
    EXPECT_FALSE(note.isVisible());
    EXPECT_EQ(StatusText, QStringLiteral("Avbryt"));
}

}  // namespace
