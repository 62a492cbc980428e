/*
 * Checks setting ranges: which typed texts a range takes, the message it gives, and how ofCell
 * finds its ends through a value conversion. It also checks how the editing rule uses a range to
 * refuse typed values. The rule tests use a box that starts at 3 with a LEVEL range of 0 to 100 %,
 * and scripted dialogs that record each message.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "ClickAfterEdit.h"
#include "KitWindow.h"
#include "ScriptedDialogs.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/kit/EditingRule.h"
#include "ventora/kit/SettingRange.h"

using ventora::kit::EditingRule;
using ventora::kit::SettingRange;

namespace {

struct RangeCase {
    // One typed text, and whether the percent range takes it.
    const char* typed;
    bool taken;
};

TEST(SettingRangeTest, TakesTheEndsAndNothingPastThem) {
    const SettingRange level(QStringLiteral("CO2 MAIN ALARM"), 0, 655.35, QStringLiteral("%"));
    // asLevel turns the 0 to 655.35 range into 0 to 100: both ends are taken, "100,00" with a
    // comma is taken, and anything just past either end is refused.
    const SettingRange percent = level.asLevel();
    // clang-format off
    const RangeCase cases[] = {
        {"0", true}, {"100", true}, {"3", true}, {"100,00", true},
        {"-0.01", false}, {"100.01", false}, {"-5", false}, {"700", false}, {"655.35", false},
    };
    // clang-format on
    for (const RangeCase& c : cases)
        EXPECT_EQ(percent.takes(QLatin1String(c.typed)), c.taken) << c.typed;
    // The range asLevel came from still takes 655.35, which its level form refuses.
    EXPECT_TRUE(level.takes(QStringLiteral("655.35")));
    EXPECT_EQ(percent.message(), QStringLiteral("CO2 MAIN ALARM takes 0 to 100 %"));
}

TEST(SettingRangeTest, OfCellReadsTheEndsThroughTheConversionEitherWay) {
    // The conversion falls as the word rises: word 32767 reads as -327.67 and word 0 as 0, so low
    // and high come from opposite ends.
    const auto falling = [](double raw) { return QString::number(-raw / 100.0); };
    const SettingRange r = SettingRange::ofCell(QStringLiteral("Main alarm (Temp)"),
                                                QStringLiteral("C"), 0, 32767, falling);
    // The low end equals -327.67 taken as a float, so it carries float precision.
    EXPECT_EQ(r.low(), static_cast<double>(-327.67f));
    EXPECT_EQ(r.high(), 0.0);
    EXPECT_EQ(r.message(), QStringLiteral("Main alarm (Temp) takes -327.67 to 0 C"));
    EXPECT_EQ(r.asLevel().high(), 0.0);
    // Without a unit, the message ends at the high end.
    EXPECT_EQ(SettingRange(QStringLiteral("Days"), 1, 2).message(),
              QStringLiteral("Days takes 1 to 2"));
    // captionOfLabel drops the trailing colon and space.
    EXPECT_EQ(SettingRange::captionOfLabel(QStringLiteral("O2 PRE ALARM: ")),
              QStringLiteral("O2 PRE ALARM"));
}

// A commit solves its box's ends with a handful of conversions, not one per
// word of the cell, also where no word's text reads back inside.
TEST(SettingRangeTest, OfCellFindsItsEndsWithoutWalkingEveryWord) {
    int conversions = 0;
    // Thousands shown: the words from 65500 up show 66000, past the cell.
    const auto thousands = [&conversions](double word) {
        ++conversions;
        // Word 65535 gives 65.535 thousands, rounded to 66 and shown as 66000, past the cell, so
        // the high end is the highest shown value that reads back inside: 65000.
        return QString::number(std::round(word / 1000) * 1000);
    };
    const auto typed = [](const QString& text) { return text.toDouble(); };
    const SettingRange r =
        SettingRange::ofCell(QStringLiteral("Level"), QString(), 0, 65535, thousands, typed);
    EXPECT_EQ(r.low(), 0.0);
    EXPECT_EQ(r.high(), 65000.0);
    // At most 64 conversions for 65536 words, so the search does not step through each word.
    EXPECT_LE(conversions, 64);

    conversions = 0;
    const SettingRange never =
        SettingRange::ofCell(QStringLiteral("Level"), QString(), 0, 65535, thousands,
                             [](const QString&) { return 70000.0; });
    EXPECT_EQ(never.low(), never.high());
    EXPECT_LE(conversions, 64);
}

class SettingBoxRuleTest : public ::testing::Test {
protected:
    SettingBoxRuleTest() {
        ventora::ResetProgramState();
        rule = new EditingRule(&window);
        rule->follow(window.box, [this] {
            window.log.push_back(QStringLiteral("commit:") + window.box->text());
            // The window shows back what it stored.
            window.box->setText(window.box->text().trimmed());
        });
        rule->keepInRange(window.box, [] {
            return std::optional(
                SettingRange(QStringLiteral("LEVEL"), 0, 100, QStringLiteral("%")));
        });
        // The box starts at 3, the value a refused entry brings back.
        window.box->setText(QStringLiteral("3"));
    }
    ~SettingBoxRuleTest() override { ventora::ResetProgramState(); }

    // Typing as keys do (textEdited), then Enter.
    void typeAndEnter(const char* text) {
        window.box->selectAll();
        QTest::keyClicks(window.box, QLatin1String(text));
        QTest::keyClick(window.box, Qt::Key_Return);
    }

    KitWindow window;
    EditingRule* rule;
    ScriptedDialogs dialogs;
    ScopedDialogs installed{dialogs};
};

TEST_F(SettingBoxRuleTest, AValuePastTheRangeIsRefusedAndTheBoxShowsWhatItHeld) {
    typeAndEnter("100.5");
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("LEVEL takes 0 to 100 %")});
    EXPECT_EQ(window.box->text(), QStringLiteral("3"));
    EXPECT_TRUE(window.log.empty());
    // The refused value is gone: leaving now commits nothing that was refused.
    typeAndEnter("100");
    EXPECT_EQ(window.log, std::vector<QString>{QStringLiteral("commit:100")});
    EXPECT_EQ(dialogs.prompts().size(), 1);
}

TEST_F(SettingBoxRuleTest, LeavingWithAValuePastTheRangeIsRefusedToo) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(window.box, &in);
    window.box->selectAll();
    QTest::keyClicks(window.box, QStringLiteral("-1"));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(window.box, &out);
    // The commit on leaving comes after the focus event, so the test waits for the message before
    // checking.
    ASSERT_TRUE(click_after_edit::waitUntil([this] { return !dialogs.prompts().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.box->text(), QStringLiteral("3"));
    EXPECT_TRUE(window.log.empty());
}

TEST_F(SettingBoxRuleTest, AHeldTextNoValueGivesCommitsUntouched) {
    // An erased cell's text, set by the window, was never typed.
    window.box->setText(QStringLiteral("655.35"));
    QTest::keyClick(window.box, Qt::Key_Return);
    // Text set by the window, not typed, is not checked against the range and is committed as it
    // is.
    EXPECT_TRUE(dialogs.prompts().isEmpty());
    EXPECT_EQ(window.log, std::vector<QString>{QStringLiteral("commit:655.35")});
}

TEST_F(SettingBoxRuleTest, AnActionHoldsATypedValueThatWasNotCommittedYet) {
    window.box->selectAll();
    QTest::keyClicks(window.box, QStringLiteral("700"));
    // acceptTyped checks a typed 700 that was not committed yet, refuses it with a message and
    // puts 3 back.
    EXPECT_FALSE(rule->acceptTyped());
    EXPECT_EQ(window.box->text(), QStringLiteral("3"));
    EXPECT_EQ(dialogs.prompts().size(), 1);
    window.box->selectAll();
    QTest::keyClicks(window.box, QStringLiteral("70"));
    // A typed 70 is in range, so it is accepted and left in the box.
    EXPECT_TRUE(rule->acceptTyped());
    EXPECT_EQ(window.box->text(), QStringLiteral("70"));
}

}  // namespace
