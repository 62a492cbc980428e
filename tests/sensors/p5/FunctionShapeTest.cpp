/*
 * Checks the shape codes of the p5 functions and what each adds for an input. Every kShapes row
 * below 8 must give back its sign and slope flags and be rebuilt from them, so the table itself is
 * what these tests expect. NextShape must cycle inside a group of four codes, 0-3 when its flag is
 * true and 4-7 when false, and Contribution must give a function's percentage for an input x
 * between its ends a and b.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ventora/sensors/p5/FunctionShape.h"

using namespace ventora::sensors::p5;

namespace {

// Rows with code 8 or more are skipped; ShapeFromFlags takes digital, positive (the negated
// negativeSign) and slope.
TEST(FunctionShapeTest, FlagsOfEveryShapeChooseItAgain) {
    for (const ShapeRow& row : kShapes) {
        if (row.code >= 8) continue;
        EXPECT_EQ(NegativeSign(row.code), row.negativeSign) << row.code;
        EXPECT_EQ(PositiveSlope(row.code), row.positiveSlope) << row.code;
        EXPECT_EQ(ShapeFromFlags(row.digital, !row.negativeSign, row.positiveSlope), row.code);
    }
}

// Code 2 shares its sign and slope flags with code 5, so rebuilt without a digital output it
// becomes 5.
TEST(FunctionShapeTest, StoredCodeTwoComesBackAnalogueWhenNoDigitalOutputIsFed) {
    EXPECT_EQ(ShapeFromFlags(false, !NegativeSign(2), PositiveSlope(2)), 5);
}

// 3 wraps to 0 and 7 to 4; a code from the other group, as 6 asked with true or 1 with false,
// jumps to that group's first code. Four clicks from 0 come back to 0.
TEST(FunctionShapeTest, NextStepsWithinTheKind) {
    EXPECT_EQ(NextShape(0, true), 1);
    EXPECT_EQ(NextShape(3, true), 0);
    EXPECT_EQ(NextShape(6, true), 0);
    EXPECT_EQ(NextShape(4, false), 5);
    EXPECT_EQ(NextShape(7, false), 4);
    EXPECT_EQ(NextShape(1, false), 4);
    int code = 0;
    for (int click = 0; click < 4; ++click) code = NextShape(code, true);
    EXPECT_EQ(code, 0);
}

// One call of Contribution: shape code, input x, ends a and b, and the expected percentage.
struct ContributionCase {
    const char* name;
    int code;
    double x, a, b;
    double expected;
};

void PrintTo(const ContributionCase& c, std::ostream* os) {
    *os << c.name;
}

class ContributionTest : public ::testing::TestWithParam<ContributionCase> {};

TEST_P(ContributionTest, OverTheInputRange) {
    const ContributionCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Contribution(c.code, c.x, c.a, c.b), c.expected);
}

// Code 7 at x = 500 over 0..1000 gives 50; code 6 gives 100 below a and 0 above b; code 1 at 250
// gives 75. With a = 800 above b = 400, x = 600 gives 0 rising and 100 falling; with a = b = 100 a
// rising shape is off at 99 and on at 100. Code 8 has no rule and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ContributionTest,
    ::testing::Values(ContributionCase{"RisingMidway", 7, 500, 0, 1000, 50},
                      ContributionCase{"FallingBelowA", 6, -10, 0, 1000, 100},
                      ContributionCase{"FallingAboveB", 6, 2000, 0, 1000, 0},
                      ContributionCase{"NegativeFallingFull", 4, 1000, 0, 1000, -100},
                      ContributionCase{"NegativeRisingStart", 5, 0, 0, 1000, -100},
                      ContributionCase{"DigitalLikeAnalogue", 1, 250, 0, 1000, 75},
                      ContributionCase{"AAboveBRising", 7, 600, 800, 400, 0},
                      ContributionCase{"AAboveBFalling", 6, 600, 800, 400, 100},
                      ContributionCase{"AEqualsBBelowIsOff", 7, 99, 100, 100, 0},
                      ContributionCase{"AEqualsBAtIsOn", 7, 100, 100, 100, 100},
                      ContributionCase{"AEqualsBFallingAbove", 6, 300, 100, 100, 0},
                      ContributionCase{"NoRuleForUnsignedShapes", 8, 500, 0, 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
