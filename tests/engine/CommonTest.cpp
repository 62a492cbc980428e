/*
 * Checks the number helpers in Common: ParseNumber against typed texts, the signed and unsigned
 * conversions, the byte splitters that clamp their argument, rounding away from zero, and a
 * logical right shift.
 */
#include <gtest/gtest.h>

#include "common/VbError.h"
#include "ventora/engine/Common.h"

using namespace ventora;

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    float expected;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

// ParseNumber takes a comma or a point as the decimal mark, drops letters between digits, and
// stops at a second point or an inner minus. No digits, a lone minus or a doubled minus give 0.
TEST_P(ParseNumberTest, ReadsTheLeadingNumberOfTheCleanedText) {
    EXPECT_FLOAT_EQ(Common::ParseNumber(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(TypedTexts, ParseNumberTest, ::testing::Values(
    ParseCase{"DecimalComma",               "12,5",     12.5f},
    ParseCase{"SecondPointEndsTheNumber",   "1.2.3",    1.2f},
    ParseCase{"NegativeWithUnit",           "-7 C",     -7.0f},
    ParseCase{"InnerMinusEndsTheNumber",    "5-3",      5.0f},
    ParseCase{"NoDigits",                   "abc",      0.0f},
    ParseCase{"Empty",                      "",         0.0f},
    ParseCase{"LetterBetweenDigitsDropped", "1a2",      12.0f},
    ParseCase{"UnitAfterSpace",             "400 ppm",  400.0f},
    ParseCase{"LeadingSpaceAndDegrees",     " 3,25 °C", 3.25f},
    ParseCase{"LoneMinus",                  "-",        0.0f},
    ParseCase{"LeadingComma",               ",5",       0.5f},
    ParseCase{"DoubleMinus",                "--5",      0.0f}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(CommonTest, SignConversionsFollowTheRoundedBits) {
    // A value with bit 15 set loses 65536, so 65535 becomes -1 and 32768 becomes -32768.
    EXPECT_DOUBLE_EQ(Common::ToSigned16(65535.0f), -1.0);
    EXPECT_DOUBLE_EQ(Common::ToSigned16(32768.0f), -32768.0);
    EXPECT_DOUBLE_EQ(Common::ToSigned16(32767.0f), 32767.0);
    // 32767.5 rounds to 32768 (even), so bit 15 is set; the unrounded value is shifted.
    EXPECT_DOUBLE_EQ(Common::ToSigned16(32767.5f), 32767.5 - 65536.0);
    // The 8-bit form subtracts 256 above 127, so 200 gives -56; ToUnsigned16 turns -1 into 65535.
    EXPECT_FLOAT_EQ(Common::ToSigned8(200.0f), -56.0f);
    EXPECT_FLOAT_EQ(Common::ToSigned8(127.0f), 127.0f);
    EXPECT_FLOAT_EQ(Common::ToUnsigned16(-1.0f), 65535.0f);
    EXPECT_FLOAT_EQ(Common::ToUnsigned16(5.0f), 5.0f);
}

TEST(CommonTest, HiAndLoByteLimitTheCallersVariable) {
    // HiByte takes its argument by reference and clamps it: 70000 is stored back as 65535, whose
    // high byte is 255.
    float value = 70000.0f;
    EXPECT_EQ(Common::HiByte(value), 255);
    EXPECT_FLOAT_EQ(value, 65535.0f);
    EXPECT_EQ(Common::LoByte(value), 255);

    float small = 258.0f;
    EXPECT_EQ(Common::LoByte(small), 2);
    EXPECT_EQ(Common::HiByte(small), 1);
    EXPECT_FLOAT_EQ(small, 258.0f);

    float minusOne = -1.0f;
    EXPECT_EQ(Common::HiByte(minusOne), 255);
    EXPECT_EQ(Common::LoByte(minusOne), 255);

    float half = 2.5f;  // halves go to the even neighbour
    EXPECT_EQ(Common::LoByte(half), 2);
}

TEST(CommonTest, RoundUpPositiveAndShiftRight) {
    EXPECT_FLOAT_EQ(Common::RoundUpPositive(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(Common::RoundUpPositive(2.1f), 3.0f);
    EXPECT_FLOAT_EQ(Common::RoundUpPositive(0.0f), 0.0f);
    // Rounding goes away from zero, so -2.5 becomes -3 rather than -2.
    EXPECT_FLOAT_EQ(Common::RoundUpPositive(-2.5f), -3.0f);

    EXPECT_EQ(Common::ShiftRight(static_cast<int32_t>(0x80000000u), 4), 0x08000000);
    // The shift fills with zeros, so -1 shifted by one gives 0x7FFFFFFF, and a count of 32 throws
    // VbError.
    EXPECT_EQ(Common::ShiftRight(-1, 1), 0x7FFFFFFF);
    EXPECT_EQ(Common::ShiftRight(0x1234, 8), 0x12);
    EXPECT_THROW(Common::ShiftRight(1, 32), VbError);
}

}  // namespace
