/*
 * Checks the m7310 helpers of Functions with fixed cases. RawToValue and ValueToRaw turn a raw
 * reading into the shown number and back by a case byte's decimals, unit and scale fields.
 * UnitName names the unit field, and the temperature helpers convert between Celsius and
 * Fahrenheit. LoggerIntervalSeconds and LoggerIntervalCode map interval codes to seconds and
 * minutes to codes, and IndexOfText looks up a name in a list.
 */
#include <gtest/gtest.h>

#include "VbErrorAssertions.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/snsM7310.h"

using namespace ventora::Functions;

namespace {

// Case bytes used below: bits 0-1 decimals, 2-4 unit, 5-6 scale.
constexpr int32_t kTenthsCelsius = 0x07;     // one decimal, "C"
// 0x0B has decimals field 3, as in 0x07, and unit field 2, which UnitName gives as "F".
constexpr int32_t kTenthsFahrenheit = 0x0B;  // one decimal, "F"

struct RawCase {
    const char* name;
    int32_t raw;
    int32_t caseValue;
    double shown;
};

class RawToValueTest : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawToValueTest, ShowsTheRawValueByTheCase) {
    const RawCase& c = GetParam();
    // The raw value is read as signed 16-bit Celsius and converted when the unit is F: 0xFFF6 is
    // -10, which is -1.0 C or 30.2 F; 215 is 21.5 C, which is 21.5 × 1.8 + 32 = 70.7 F.
    EXPECT_DOUBLE_EQ(RawToValue(c.raw, c.caseValue), c.shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RawToValueTest, ::testing::Values(
    RawCase{"NegativeTenthsCelsius",       0xFFF6, kTenthsCelsius,    -1.0},
    RawCase{"NegativeTenthsFahrenheit",    0xFFF6, kTenthsFahrenheit, 30.2},
    RawCase{"TenthsCelsius",               215,    kTenthsCelsius,    21.5},
    RawCase{"TenthsFahrenheit",            215,    kTenthsFahrenheit, 70.7},
    RawCase{"Hundredths",                  1234,   0x02,              12.34},
    RawCase{"DecimalsCode1KeepsTheRaw",    1234,   0x01,              1234},
    RawCase{"DecimalsCode0KeepsTheRaw",    1234,   0x00,              1234},
    RawCase{"ScaleCode1Ppm",               400,    0x30,              40},
    RawCase{"ScaleCode1RoundsToEven",      425,    0x20,              42},
    RawCase{"ScaleCode2",                  32750,  0x40,              2},
    RawCase{"ScaleCode3IsOne",             400,    0x60,              400},
    RawCase{"HigherBitsIgnored",           215,    0x307,             21.5},
    RawCase{"SignedLimit",                 0x8000, 0x00,              -32768},
    RawCase{"HundredthsFahrenheitOfZero",  0,      0x0A,              32}),
    [](const ::testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });
// clang-format on

struct ShownCase {
    const char* name;
    double shown;
    int32_t caseValue;
    int32_t raw;
};

class ValueToRawTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ValueToRawTest, GivesTheRawValueOfTheCase) {
    const ShownCase& c = GetParam();
    // The inverse of RawToValue: 70.7 F with 0x0B is 21.5 C, giving 215. A negative result stays
    // negative and is not wrapped to 16 bits.
    EXPECT_EQ(ValueToRaw(c.shown, c.caseValue), c.raw);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ValueToRawTest, ::testing::Values(
    ShownCase{"TenthsCelsius",         21.5,   kTenthsCelsius,    215},
    ShownCase{"TenthsFahrenheit",      70.7,   kTenthsFahrenheit, 215},
    ShownCase{"NegativeIsNotWrapped",  -1.5,   kTenthsCelsius,    -15},
    ShownCase{"Hundredths",            12.345, 0x02,              1234},
    ShownCase{"HalfRoundsToEven",      2.5,    0x00,              2},
    ShownCase{"ScaleCode1",            40,     0x30,              400},
    ShownCase{"ScaleCode2",            2,      0x40,              32750},
    ShownCase{"Above16Bits",           7000,   0x03,              70000}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(ValueToRawLimits, ResultBeyond32BitsIsOverflow) {
    // 3e8 at hundredths is 3e10, and -3e9 is below the lowest int32, so both raise error 6.
    EXPECT_VB_ERROR(ValueToRaw(3e8, 0x02), 6);
    EXPECT_VB_ERROR(ValueToRaw(-3e9, 0x00), 6);
}

TEST(UnitNameTest, UnitCodeGivesItsText) {
    const char* units[] = {"w/o", "C", "F", "V", "ppm", "%", "", ""};
    for (int code = 0; code < 8; ++code) {
        // Only bits 2-4 pick the unit: OR-ing 0xE3 sets every other bit of the byte and gives the
        // same name. Unit fields 6 and 7 give empty text.
        EXPECT_EQ(UnitName(code << 2), QLatin1String(units[code])) << code;
        EXPECT_EQ(UnitName(code << 2 | 0xE3), QLatin1String(units[code])) << code;
    }
    EXPECT_EQ(UnitName(0x10), QStringLiteral("ppm"));
    EXPECT_EQ(UnitName(0x18), QString());
}

TEST(TemperatureScales, ConvertBothWays) {
    EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(20), 68);
    EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(0), 32);
    EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(-40), -40);
    EXPECT_DOUBLE_EQ(FahrenheitToCelsius(68), 20);
    EXPECT_DOUBLE_EQ(FahrenheitToCelsius(32), 0);
    EXPECT_NEAR(FahrenheitToCelsius(70.7), 21.5, 1e-12);
}

struct IntervalCase {
    int32_t code;
    int32_t seconds;
};

class LoggerIntervalSecondsTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(LoggerIntervalSecondsTest, CodeGivesSeconds) {
    // Codes map to whole seconds: 0 to 2 give 2 s and 127 gives 122880 s.
    EXPECT_EQ(LoggerIntervalSeconds(GetParam().code), GetParam().seconds);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, LoggerIntervalSecondsTest, ::testing::Values(
    IntervalCase{0, 2}, IntervalCase{1, 2}, IntervalCase{2, 2}, IntervalCase{3, 3},
    IntervalCase{5, 3}, IntervalCase{6, 4}, IntervalCase{7, 4}, IntervalCase{8, 4},
    IntervalCase{16, 8}, IntervalCase{39, 60}, IntervalCase{65, 576},
    IntervalCase{86, 3584}, IntervalCase{127, 122880}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) {
        return "Code" + std::to_string(info.param.code);
    });
// clang-format on

TEST(LoggerIntervalSecondsOrder, NeverDecreaseAsTheCodeGrows) {
    // Every code from 1 to 127 is checked against the one before it.
    for (int code = 1; code <= 127; ++code)
        EXPECT_GE(LoggerIntervalSeconds(code), LoggerIntervalSeconds(code - 1)) << code;
}

struct MinutesCase {
    int16_t minutes;
    int32_t code;
};

class LoggerIntervalCodeTest : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(LoggerIntervalCodeTest, MinutesGiveTheLongestIntervalNotAbove) {
    // Minutes of zero or below give 128, and 2048 or more stop at 255.
    EXPECT_EQ(LoggerIntervalCode(GetParam().minutes), GetParam().code);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Minutes, LoggerIntervalCodeTest, ::testing::Values(
    MinutesCase{-5, 128}, MinutesCase{0, 128}, MinutesCase{1, 167}, MinutesCase{10, 193},
    MinutesCase{60, 214}, MinutesCase{2047, 254}, MinutesCase{2048, 255},
    MinutesCase{32767, 255}),
    [](const ::testing::TestParamInfo<MinutesCase>& info) {
        // A name may not hold a minus sign, so -5 is named "Minus5Minutes".
        const int m = info.param.minutes;
        return (m < 0 ? "Minus" : "") + std::to_string(m < 0 ? -m : m) + "Minutes";
    });
// clang-format on

TEST(IndexOfTextTest, FindsTheFirstExactMatchOrGivesTheLength) {
    const QStringList names = ventora::snsM7310::DisplayModes();
    // The match is case-sensitive: "temp 2" is not found and gives the list's length, 16, as does
    // a missing text.
    EXPECT_EQ(IndexOfText(names, QStringLiteral("TEMP 2")), 9);
    EXPECT_EQ(IndexOfText(names, QStringLiteral("CO2")), 5);
    EXPECT_EQ(IndexOfText(names, QStringLiteral("temp 2")), 16);
    EXPECT_EQ(IndexOfText(names, QStringLiteral("NOT THERE")), 16);
    // The empty text of an unnamed channel number is found at the first one.
    EXPECT_EQ(IndexOfText(names, QString()), 0);
    // An empty list gives 0, which is its length; with a repeated text, the first index wins.
    EXPECT_EQ(IndexOfText({}, QStringLiteral("CO2")), 0);
    EXPECT_EQ(IndexOfText({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")},
                          QStringLiteral("a")),
              0);
}

}  // namespace
