/*
 * Table-driven tests of the TextBoxRules helpers. They cover the edit rules for the VAV limit
 * boxes and their action codes, the one-step up and down moves, the sign flips on level boxes,
 * pairing of jumper boxes, and lookup in the rule table. Each parameterized suite is named from
 * its case names.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/sensors/transmitter/model/TextBoxRules.h"

using namespace ventora::transmitter;
using namespace ventora::transmitter::TextBoxRules;

namespace {

// A case is a name, the typed text and the expected text. caseName makes the name the gtest
// instance name, so names must be unique identifiers.
struct TextCase {
    const char* name;
    const char* in;
    const char* out;
};
std::string caseName(const ::testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

// isMaximum picks the maximum box rather than the minimum. code is the action code the leave must
// post, 15 for the maximum and 16 for the minimum in every case here.
struct VavCase {
    const char* name;
    const char* in;
    bool isMaximum;
    const char* out;
    int code;
};
class VavLimitsLeft : public ::testing::TestWithParam<VavCase> {};
TEST_P(VavLimitsLeft, AreCutTo0To100AndPostTheirCode) {
    const VavCase& c = GetParam();
    const VavLeave leave = VavLimitLeft(QString::fromUtf8(c.in), c.isMaximum);
    EXPECT_EQ(leave.text, QString::fromUtf8(c.out));
    EXPECT_EQ(leave.actionCode, c.code);
}
// A comma reads as the decimal point, so "100,5" is 100.5 and is cut to "100". Only an
// out-of-range number rewrites the text: "99,5", "12abc" and "abc" stay as typed.
INSTANTIATE_TEST_SUITE_P(Rules, VavLimitsLeft,
                         ::testing::Values(VavCase{"MaxAbove100", "150", true, "100", 15},
                                           VavCase{"MinBelow0", "-5", false, "0", 16},
                                           VavCase{"CommaIsThePoint", "100,5", true, "100", 15},
                                           VavCase{"CommaInRangeStays", "99,5", true, "99,5", 15},
                                           VavCase{"InRangeStays", "12abc", true, "12abc", 15},
                                           VavCase{"LettersStay", "abc", false, "abc", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

class VavStepsUp : public ::testing::TestWithParam<TextCase> {};
TEST_P(VavStepsUp, MoveOneByteStep) {
    EXPECT_EQ(VavStepUp(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}
// The input is read as a number ("3,5" as 3.5, "abc" as 0), stepped up and cut to 0..100. That
// gives "4" from "3,5", "1" from "abc", "0" from "-50" and "100" from "100".
INSTANTIATE_TEST_SUITE_P(Rules, VavStepsUp,
                         ::testing::Values(TextCase{"From100IsCut", "100", "100"},
                                           TextCase{"From3", "3", "4"}, TextCase{"From0", "0", "1"},
                                           TextCase{"FromAFractionWithAComma", "3,5", "4"},
                                           TextCase{"NoNumberReadsAs0", "abc", "1"},
                                           TextCase{"FromBelow0IsCut", "-50", "0"}),
                         caseName);

class VavStepsDown : public ::testing::TestWithParam<TextCase> {};
TEST_P(VavStepsDown, MoveToTheNextShownValueBelow) {
    EXPECT_EQ(VavStepDown(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}
// Going by the case name, the value just below 3 is shown from the same byte as 3, so the step
// lands on 1. A far negative input ends at "0".
INSTANTIATE_TEST_SUITE_P(Rules, VavStepsDown,
                         ::testing::Values(TextCase{"From3SkipsTheSameByte", "3", "1"},
                                           TextCase{"From0StaysAt0", "0", "0"},
                                           TextCase{"From100", "100", "98"},
                                           TextCase{"FarBelow0Ends", "-300", "0"}),
                         caseName);

class SignFlips : public ::testing::TestWithParam<TextCase> {};
TEST_P(SignFlips, WriteTheShortestNumber) {
    const QString in = QString::fromUtf8(GetParam().in);
    const std::string name = GetParam().name;
    // rfind with position 0 is a starts-with test. Names beginning "Positive" go through
    // LevelPositive and the rest through LevelNegative.
    const QString out = name.rfind("Positive", 0) == 0 ? LevelPositive(in) : LevelNegative(in);
    EXPECT_EQ(out, QString::fromUtf8(GetParam().out));
}
// Both flips write '.' even when the input used ','. LevelNegative prefixes a minus without
// reading the text, so "-5" becomes "--5".
INSTANTIATE_TEST_SUITE_P(Rules, SignFlips,
                         ::testing::Values(TextCase{"PositiveDropsTheSign", "-70", "70"},
                                           TextCase{"PositiveKeepsTheFraction", "-12,5", "12.5"},
                                           TextCase{"NegativeGetsAMinus", "70", "-70"},
                                           TextCase{"NegativeKeepsTheFraction", "12,5", "-12.5"},
                                           TextCase{"NegativeTwiceGetsTwo", "-5", "--5"}),
                         caseName);

// A box ending in 1 maps to the same box ending in 2, and the reverse. A box with no such digit
// has no mirror and returns an empty optional.
TEST(Mirrors, PairTheJumperBoxesBothWays) {
    EXPECT_EQ(MirrorOf(QStringLiteral("txb6v3A1")), QStringLiteral("txb6v3A2"));
    EXPECT_EQ(MirrorOf(QStringLiteral("txb6v3D2")), QStringLiteral("txb6v3D1"));
    EXPECT_EQ(MirrorOf(QStringLiteral("txb6v3G1")), QStringLiteral("txb6v3G2"));
    EXPECT_FALSE(MirrorOf(QStringLiteral("txb6v3B")).has_value());
}

TEST(RuleTable, NamesEachBoxOnceAndFindsArrayElements) {
    QStringList seen;
    for (const Rule& rule : Rules()) {
        EXPECT_FALSE(seen.contains(QLatin1String(rule.box))) << rule.box;
        seen << QLatin1String(rule.box);
        // jumperLetter is set (not negative) exactly for the rules whose commit kind is Jumper.
        EXPECT_EQ(rule.commit == Commit::Jumper, rule.jumperLetter >= 0) << rule.box;
    }
    // An index suffix such as "_2" is stripped, so an array element finds its base box's rule.
    ASSERT_NE(RuleOf(QStringLiteral("txbOutIntTime_2")), nullptr);
    EXPECT_STREQ(RuleOf(QStringLiteral("txbOutIntTime_2"))->box, "txbOutIntTime");
    EXPECT_EQ(RuleOf(QStringLiteral("txbUseMin"))->commit, Commit::VavTest);
    // Counting A as 0, K is letter 10.
    EXPECT_EQ(RuleOf(QStringLiteral("txb6v3K"))->jumperLetter, 10);
    // An unknown box name returns nullptr rather than throwing.
    EXPECT_EQ(RuleOf(QStringLiteral("nothing")), nullptr);
}

}  // namespace
