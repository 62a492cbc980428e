#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "ventora/app/ControlsSnapshot.h"

using ventora::ControlsSnapshot;

namespace {

// A window's text box, check box and pair of option buttons, changed after
// the snapshot as a technician changes them while an action runs.
class ControlsSnapshotTest : public ::testing::Test {
protected:
    ControlsSnapshotTest() {
        box->setText(QStringLiteral("150"));
        tick->setChecked(true);
        first->setChecked(true);
    }

    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    QLineEdit* untouched = new QLineEdit(QStringLiteral("7"), &window);
    QCheckBox* tick = new QCheckBox(&window);
    QRadioButton* first = new QRadioButton(&window);
    QRadioButton* second = new QRadioButton(&window);
};

TEST_F(ControlsSnapshotTest, ShownGivesTheRecordedStateQuietlyAndThenWhatWasSetSince) {
    const ControlsSnapshot asked(&window);
    box->setText(QStringLiteral("2"));
    tick->setChecked(false);
    second->setChecked(true);
    QSignalSpy edited(box, &QLineEdit::textChanged);
    QSignalSpy ticked(tick, &QCheckBox::toggled);
    QSignalSpy switched(first, &QRadioButton::toggled);
    {
        const ControlsSnapshot::Shown shown(asked);
        EXPECT_EQ(box->text(), QStringLiteral("150"));
        EXPECT_TRUE(tick->isChecked());
        EXPECT_TRUE(first->isChecked());
        EXPECT_FALSE(second->isChecked());
        EXPECT_EQ(untouched->text(), QStringLiteral("7"));
    }
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    EXPECT_FALSE(tick->isChecked());
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(edited.count() + ticked.count() + switched.count(), 0);
}

TEST_F(ControlsSnapshotTest, ShownOverUnchangedControlsChangesNothing) {
    const ControlsSnapshot asked(&window);
    {
        const ControlsSnapshot::Shown shown(asked);
        // What the reading step itself sets stays.
        untouched->setText(QStringLiteral("8"));
    }
    EXPECT_EQ(box->text(), QStringLiteral("150"));
    EXPECT_EQ(untouched->text(), QStringLiteral("8"));
    EXPECT_TRUE(first->isChecked());
}

// What is set anew while the recorded state is shown (a refresh by the action,
// the technician typing while a long one runs) is newer than what the swap
// put aside, and stays.
TEST_F(ControlsSnapshotTest, ShownKeepsWhatWasSetAnewWhileItLasted) {
    const ControlsSnapshot asked(&window);
    box->setText(QStringLiteral("2"));
    tick->setChecked(false);
    {
        const ControlsSnapshot::Shown shown(asked);
        box->setText(QStringLiteral("160"));
    }
    EXPECT_EQ(box->text(), QStringLiteral("160"));
    EXPECT_FALSE(tick->isChecked());
}

// What the action sets stays also when it is the text the box showed
// before: the unit holds it, not what was typed while the unit was checked.
// What the technician types while the action runs stays too.
TEST_F(ControlsSnapshotTest, ShownKeepsWhatTheActionSetAlsoWhenItIsTheTextItShowedBefore) {
    const ControlsSnapshot asked(&window);
    box->setText(QStringLiteral("500"));
    untouched->setText(QStringLiteral("8"));
    {
        const ControlsSnapshot::Shown shown(asked);
        box->setText(QStringLiteral("150"));
        QTest::keyClicks(untouched, QStringLiteral("9"));
    }
    EXPECT_EQ(box->text(), QStringLiteral("150"));
    EXPECT_EQ(untouched->text(), QStringLiteral("79"));
}

// A check that lets events run before the action: the action reads the
// controls as they were when it was asked for, and what was typed during the
// check shows again after it; a failed check runs nothing.
TEST_F(ControlsSnapshotTest, RunAsAskedReadsTheControlsAsTheyWereBeforeTheCheck) {
    QString read;
    const bool ran = ControlsSnapshot::runAsAsked(
        &window,
        [this] {
            box->setText(QStringLiteral("2"));
            return true;
        },
        [this, &read] { read = box->text(); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(read, QStringLiteral("150"));
    EXPECT_EQ(box->text(), QStringLiteral("2"));

    bool actionRan = false;
    EXPECT_FALSE(ControlsSnapshot::runAsAsked(
        &window, [] { return false; }, [&actionRan] { actionRan = true; }));
    EXPECT_FALSE(actionRan);
}

}  // namespace
