/*
 * Checks the vb numeric helpers. Conversions round halves to even. Int floors and Fix truncates.
 * Typed conversions raise VbError 6 when the rounded value is out of range. Round works at a given
 * count of decimals. IntDiv and Mod round their operands first. True is -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/VbError.h"
#include "common/VbMath.h"

namespace {

struct RoundCase {
    double in;
    double roundHalfEven;
    double intFloor;
    double fix;
};

// For -1.5: half to even gives -2, floor gives -2, truncation gives -1.
TEST(VbMath, ConversionsRoundHalvesToEvenAndIntDiffersFromFix) {
    const RoundCase cases[] = {
        {0.5, 0, 0, 0},     {1.5, 2, 1, 1},
        {2.5, 2, 2, 2},     {-0.5, 0, -1, 0},
        {-1.5, -2, -2, -1}, {-2.5, -2, -3, -2},
        {2.4999, 2, 2, 2},  {3.5000001, 4, 3, 3},
        {-7.2, -7, -8, -7}, {1e9 + 0.5, 1e9, 1e9, 1e9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vb::RoundHalfEven(c.in), c.roundHalfEven);
        EXPECT_EQ(vb::Int(c.in), c.intFloor);
        EXPECT_EQ(vb::Fix(c.in), c.fix);
    }
}

TEST(VbMath, TypedConversionsCheckTheirRange) {
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_EQ(vb::CInt(-32768.5), -32768);  // rounds to even first
    EXPECT_EQ(vb::CByte(254.5), 254);
    EXPECT_EQ(vb::CLng(-2.5), -2);
}

TEST(VbMath, OverflowIsError6) {
    // Answers true only for a VbError numbered 6. A call that returns normally answers false.
    const auto overflows = [](auto f) {
        try {
            f();
        } catch (const VbError& e) {
            return e.number() == 6;
        }
        return false;
    };
    EXPECT_TRUE(overflows([] { vb::CInt(32767.5); }));
    // -32769 is below the Integer range.
    EXPECT_TRUE(overflows([] { vb::CInt(-32769); }));
    // -0.6 rounds to -1, below the Byte range.
    EXPECT_TRUE(overflows([] { vb::CByte(-0.6); }));
    EXPECT_TRUE(overflows([] { vb::CByte(255.5); }));  // rounds to 256
    // 2147483647.5 rounds to the even 2147483648, one past the Long maximum.
    EXPECT_TRUE(overflows([] { vb::CLng(2147483647.5); }));
    EXPECT_TRUE(overflows([] { vb::CSng(1e39); }));
    EXPECT_TRUE(overflows([] { vb::CSng(std::numeric_limits<double>::infinity()); }));
    // NaN also counts as an overflow.
    EXPECT_TRUE(overflows([] { vb::CSng(std::nan("")); }));
    // 40000 is above the Integer maximum of 32767.
    EXPECT_TRUE(overflows([] { vb::ToInteger(40000); }));
    EXPECT_FALSE(overflows([] { vb::CByte(-0.5); }));  // -0.5 rounds to 0
}

TEST(VbMath, RoundAtDecimalsKeepsHalvesToEven) {
    EXPECT_DOUBLE_EQ(vb::Round(21.45, 1), 21.4);  // 21.45 is just below .45 in binary
    // The exact binary halves 0.125 and 0.375 go to the even digit: 0.12 and 0.38.
    EXPECT_DOUBLE_EQ(vb::Round(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(vb::Round(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(vb::Round(2.5), 2.0);
    EXPECT_DOUBLE_EQ(vb::Round(-3.5), -4.0);
}

TEST(VbMath, IntegerDivisionAndModRoundOperandsFirst) {
    EXPECT_EQ(vb::IntDiv(7, 2), 3);
    // -7 / 2 = -3.5, and the result is truncated toward zero to -3.
    EXPECT_EQ(vb::IntDiv(-7, 2), -3);
    EXPECT_EQ(vb::IntDiv(7.5, 2), 4);    // 7.5 rounds to 8
    EXPECT_EQ(vb::IntDiv(6.5, 2.5), 3);  // 6 \ 2
    // The remainder takes the sign of the dividend.
    EXPECT_EQ(vb::Mod(-7, 3), -1);
    EXPECT_EQ(vb::Mod(7, -3), 1);
    // 0.4 rounds to 0, so this is a division by zero.
    EXPECT_THROW(vb::IntDiv(1, 0.4), VbError);
}

TEST(VbMath, AutomationBooleans) {
    EXPECT_EQ(vb::Bool(true), -1);
    EXPECT_EQ(vb::Bool(false), 0);
}

}  // namespace
