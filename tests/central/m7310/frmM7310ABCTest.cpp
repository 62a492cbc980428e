/*
 * Drives the ABC calibration dialog against an emulated M7310 unit. The fixture sets the unit to a
 * two-day interval, opens the dialog on the unit's connection, types days into txtDays and clicks
 * the change button. The period word at base + 4 counts steps, and each step is twice the tick
 * word at base + 8 in seconds: 900 gives 1800 s, so 48 steps make a day. A change must write both
 * words and show what was stored. A refusal must leave the period at 96 and report through
 * ScriptedDialogs.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "DialogTesting.h"
#include "M7310Unit.h"
#include "ScriptedDialogs.h"
#include "ventora/central/m7310/frmM7310ABC.h"

using ventora::frmM7310ABC;

namespace {

// kPointer is the EEPROM word that holds the block's address. kBase is where the fixture's pointer
// leads.
constexpr int kPointer = M7310Unit::kAbcPointer;
constexpr int kBase = M7310Unit::kAbcBase;
// The one message expected when the unit does not keep a written period.
const QString kFailed = QStringLiteral("Could not change ABC calibration interval");

// A unit whose ABC block sits at 7680, its pointer given in the processor's
// map (0xFE00), ticking every 1800 s with a period of 96 ticks: two days.
class frmM7310ABCTest : public ::testing::Test {
protected:
    // Leaves 96 at kBase + 4, the value each refusal case expects to find unchanged.
    frmM7310ABCTest() { unit.setAbcEveryTwoDays(); }

    void setWord(int address, int value) { unit.setEepromWord(address, value); }
    int word(int address) { return unit.eepromWord(address); }

    // The dialog reads the block while it is built, since baseAddress and the current text are
    // checked right after. Every test must call open before change or current, both of which
    // dereference dialog.
    frmM7310ABC& open() {
        dialog = std::make_unique<frmM7310ABC>(unit.sens());
        return *dialog;
    }

    // Clearing first makes the typed text replace the shown one instead of adding to it.
    void change(const QString& days) {
        auto* box = control<QLineEdit>(*dialog, QStringLiteral("txtDays"));
        box->clear();
        QTest::keyClicks(box, days);
        QTest::mouseClick(control<QPushButton>(*dialog, QStringLiteral("btnChangeInterval")),
                          Qt::LeftButton);
    }

    QString current() { return control<QLineEdit>(*dialog, QStringLiteral("txtCurrent"))->text(); }

    M7310Unit unit;
    ScriptedDialogs dialogs;
    // Declared after dialogs because it holds a reference to it; members are destroyed in reverse,
    // so the routing ends before dialogs goes away.
    ScopedDialogs scoped{dialogs};
    // Declared last, so the dialog is destroyed first, while the unit it talks to still exists.
    std::unique_ptr<frmM7310ABC> dialog;
};

TEST_F(frmM7310ABCTest, ShowsTheIntervalInDays) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ABC Configuration"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmM7310ABC"));
    EXPECT_EQ(dialog->baseAddress(), kBase);
    // 96 steps of 1800 s is 172800 s, which shows as "2".
    EXPECT_EQ(current(), QStringLiteral("2"));
    EXPECT_EQ(control<QPushButton>(*dialog, QStringLiteral("btnChangeInterval"))->text(),
              QStringLiteral("Update ABC parameters"));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

// Unlike the fixture's pointer into the processor's map, 7000 is used as the base unchanged. 48
// steps of 2 x 1800 s is again two days.
TEST_F(frmM7310ABCTest, APointerWithinTheEepromIsTheBaseItself) {
    setWord(kPointer, 7000);
    setWord(7000 + 4, 48);
    setWord(7000 + 8, 1800);
    open();
    EXPECT_EQ(dialog->baseAddress(), 7000);
    EXPECT_EQ(current(), QStringLiteral("2"));
}

// Text typed, the period word expected at base + 4, and the text the dialog then shows.
struct DaysCase {
    const char* name;
    const char* days;
    int period;
    const char* shown;
};

class frmM7310ABCChangeTest : public frmM7310ABCTest,
                              public ::testing::WithParamInterface<DaysCase> {};

TEST_P(frmM7310ABCChangeTest, WritesThePeriodInTicks) {
    const DaysCase& c = GetParam();
    open();
    change(QString::fromLatin1(c.days));
    // The tick word is 900 after every change, so the period always counts 1800 s steps.
    EXPECT_EQ(word(kBase + 4), c.period);
    EXPECT_EQ(word(kBase + 8), 900);
    EXPECT_EQ(current(), QString::fromLatin1(c.shown));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

// At 48 steps a day: 2.5 x 48 = 120, and a comma counts as the decimal point. 1.51 x 48 = 72.48 is
// stored as 72 and shown as 1.5. 0.02083333 is one step, and 1365.313 x 48 = 65535.02 fills the
// 16-bit word.
INSTANTIATE_TEST_SUITE_P(
    Days, frmM7310ABCChangeTest,
    ::testing::Values(DaysCase{"Three", "3", 144, "3"}, DaysCase{"TwoAndAHalf", "2.5", 120, "2.5"},
                      DaysCase{"TwoAndAHalfWithAComma", "2,5", 120, "2.5"},
                      DaysCase{"OneAndAHalf", "1.5", 72, "1.5"},
                      // The unit's step is a tick, 1/48 day: what it holds is shown.
                      DaysCase{"BetweenTwoTicks", "1.51", 72, "1.5"},
                      DaysCase{"OneStepAsShown", "0.02083333", 1, "0.02083333"},
                      DaysCase{"TheLongestTheCellHolds", "1365.313", 65535, "1365.313"},
                      DaysCase{"Zero", "0", 0, "0"}),
    [](const ::testing::TestParamInfo<DaysCase>& info) { return std::string(info.param.name); });

// tick is written to base + 8 after the dialog opens. message is the whole prompt text expected,
// with several prompts joined by '|'.
struct RefusalCase {
    const char* name;
    const char* days;
    int tick;
    const char* message;
};

// With a tick of 900 the step is 1800 s, and the period's word holds 65535
// steps: every text the box does not take gets the one rule it applies.
const char* const kDaysRange = "New calibration interval takes 0, or 0.02083333 to 1365.313 day(s)";

class frmM7310ABCRefusalTest : public frmM7310ABCTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

// Each case must produce exactly its message and leave the fixture's period of 96 untouched.
TEST_P(frmM7310ABCRefusalTest, RefusesAndKeepsThePeriod) {
    const RefusalCase& c = GetParam();
    open();
    setWord(kBase + 8, c.tick);
    change(QString::fromLatin1(c.days));
    EXPECT_EQ(dialogs.prompts().join(QLatin1Char('|')).toStdString(), c.message);
    EXPECT_EQ(word(kBase + 4), 96);
}

// 2000 x 48 = 96000 and 1366 x 48 = 65568 are both over 65535. 0.01, 0.011 and 0.02 give 0.48,
// 0.528 and 0.96 steps; each is refused, whichever way it would round.
INSTANTIATE_TEST_SUITE_P(
    Cases, frmM7310ABCRefusalTest,
    ::testing::Values(RefusalCase{"NotANumber", "abc", 900, kDaysRange},
                      RefusalCase{"ZeroTick", "3", 0, "Could not change ABC calibration interval"},
                      RefusalCase{"Negative", "-1", 900, kDaysRange},
                      RefusalCase{"NotANumberEither", "nan", 900, kDaysRange},
                      RefusalCase{"TooLongForTheCell", "2000", 900, kDaysRange},
                      RefusalCase{"JustPastTheLongest", "1366", 900, kDaysRange},
                      // Below one step: neither stored as a step nor as no
                      // interval.
                      RefusalCase{"BelowHalfAStep", "0.01", 900, kDaysRange},
                      RefusalCase{"AboveHalfAStep", "0.011", 900, kDaysRange},
                      RefusalCase{"JustBelowAStep", "0.02", 900, kDaysRange}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The unit stores every EEPROM write inverted: the link's check of the
// write fails.
TEST_F(frmM7310ABCTest, APeriodThatDoesNotStickIsReported) {
    // The fault is set only around the change, so the dialog's opening read is not affected by it.
    open();
    unit.device().injectFault({emu::FaultKind::VerifyMismatch}, 50);
    change(QStringLiteral("3"));
    unit.device().clearFaults();
    EXPECT_EQ(dialogs.prompts(), QStringList{kFailed});
}

// The dialog is shown first, so isVisible turning false proves Cancel hid it.
TEST_F(frmM7310ABCTest, CancelCloses) {
    open().show();
    QTest::mouseClick(control<QPushButton>(*dialog, QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
