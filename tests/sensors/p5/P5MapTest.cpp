/*
 * Checks the pure conversions of the platform-5 map: where each setting sits as a device address
 * and as a RAM image cell, and how typed values become stored bytes or words and back again. Each
 * group pins down the scale, the clamping at both ends and the rounding, which several cases show
 * is half to even. Parameterised suites name each case through PrintTo and the name-generator
 * lambda, so a failure reports a readable name. No state is shared, and every test calls the free
 * functions directly.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/p5/P5Map.h"

using namespace ventora::sensors::p5;

namespace {

// Addresses below 128 keep their number as the cell, while the function block and later settings
// from 290 on sit 128 lower in the image, e.g. 290 gives cell 162 and 354 gives cell 226.
TEST(P5MapTest, AddressesAndImageCellsOfTheSettings) {
    struct Case {
        Field field;
        int index;
        int address;
        int cell;
    };
    const Case cases[] = {
        {Field::LiveChannel, 3, 26, 26},       {Field::DisplayMode, 0, 31, 31},
        {Field::ShiftAmount, 0, 32, 32},       {Field::OutputLiveZero, 0, 57, 57},
        {Field::FunctionChannel, 0, 290, 162}, {Field::FunctionA, 4, 311, 183},
        {Field::FunctionB, 2, 303, 175},       {Field::TriggerTime, 0, 315, 187},
        {Field::TriggerLevel, 0, 316, 188},    {Field::OutputRouting, 1, 321, 193},
        {Field::OutputBaseLine, 1, 322, 194},  {Field::OutputIntTime, 0, 320, 192},
        {Field::LiveOutput, 1, 327, 199},      {Field::FormatOverride, 0, 333, 205},
        {Field::ShiftChannel, 0, 335, 207},    {Field::NetworkId, 0, 336, 208},
        {Field::Variant, 0, 354, 226},
    };
    for (const Case& c : cases) {
        // Both checks stream the address so that a failure names the row of the table.
        EXPECT_EQ(AddressOf(c.field, c.index), c.address) << c.address;
        EXPECT_EQ(CellOf(c.field, c.index), c.cell) << c.address;
    }
}

struct WordCase {
    const char* name;
    int word;
    int shown;
};

// gtest uses this overload to print a parameter, so failure messages show the case name instead of
// the raw struct.
void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveOutputTest : public ::testing::TestWithParam<WordCase> {};

// A full-scale word is 16384, so 8192 gives 50, and a word above full such as 20000, about 122 %,
// is shown as 100.
TEST_P(LiveOutputTest, ShowsPerCentOfFullScale) {
    EXPECT_EQ(LiveOutputPercent(GetParam().word), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Words, LiveOutputTest,
                         ::testing::Values(WordCase{"Full", 16384, 100}, WordCase{"Half", 8192, 50},
                                           WordCase{"AboveFullIsShownAsFull", 20000, 100},
                                           WordCase{"Zero", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class BaseLineTest : public ::testing::TestWithParam<WordCase> {};

// The base-line word is centred on 32768 with 16384 per 100 %, so 24576 reads -50 and 0 reads
// -200; each case must also round-trip back to its word.
TEST_P(BaseLineTest, WordShowsPerCentAndPerCentStoresTheWord) {
    EXPECT_EQ(BaseLinePercent(GetParam().word), GetParam().shown);
    EXPECT_EQ(BaseLineWord(GetParam().shown), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(Words, BaseLineTest,
                         ::testing::Values(WordCase{"Zero", 32768, 0},
                                           WordCase{"MinusFifty", 24576, -50},
                                           WordCase{"Hundred", 49152, 100},
                                           WordCase{"MinusTwoHundred", 0, -200}),
                         [](const auto& info) { return std::string(info.param.name); });

// Per cent beyond the two-byte range is clamped: 250 % would need 32768 + 40960 = 73728, above
// 65535, so it is stored as 65535.
TEST(P5MapTest, BaseLineBeyondWhatTwoBytesHoldIsKeptAtTheEnds) {
    EXPECT_EQ(BaseLineWord(250.0), 65535);
    EXPECT_EQ(BaseLineWord(-250.0), 0);
    // -50 % is 0x6000, so the high byte is 96 and the low byte is 0.
    EXPECT_EQ(BaseLineWord(-50.0) >> 8, 96);
    EXPECT_EQ(BaseLineWord(-50.0) & 255, 0);
}

// Code n stands for 2^(n+1) seconds, and the code picked is the largest whose time does not exceed
// the typed one. Anything below 2 s gives 0 and anything from 65536 s up gives 15, e.g. 100 gives
// 5 (64 s) and 65535 gives 14 (32768 s).
TEST(P5MapTest, IntegrationTimeIsAPowerOfTwoAtOrBelowTheTypedTime) {
    EXPECT_EQ(IntTimeSeconds(0), 2.0);
    EXPECT_EQ(IntTimeSeconds(5), 64.0);
    const struct {
        double typed;
        int code;
    } cases[] = {{2, 0}, {3, 0},      {4, 1},      {64, 5},      {100, 5},  {1, 0},    {-8, 0},
                 {0, 0}, {65535, 14}, {65536, 15}, {131072, 15}, {1e6, 15}, {1e38, 15}};
    for (const auto& c : cases) EXPECT_EQ(IntTimeCode(c.typed), c.code) << c.typed;
}

struct TriggerTimeCase {
    const char* name;
    double typed;
    bool minutes;
    int byte;
    double shown;
};

void PrintTo(const TriggerTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerTimeTest : public ::testing::TestWithParam<TriggerTimeCase> {};

// The low seven bits count quarter steps and bit 7 marks minutes, e.g. 2 minutes is 128 + 2*4 =
// 136, and 31.75 s is 127, the most seven bits hold.
TEST_P(TriggerTimeTest, StoresQuarterStepsAndTheUnit) {
    const TriggerTimeCase& c = GetParam();
    EXPECT_EQ(TriggerTimeByte(c.typed, c.minutes), c.byte);
    EXPECT_EQ(TriggerTime(c.byte), c.shown);
    EXPECT_EQ(TriggerInMinutes(c.byte), c.minutes);
}

INSTANTIATE_TEST_SUITE_P(
    Times, TriggerTimeTest,
    ::testing::Values(TriggerTimeCase{"LongestInSeconds", 31.75, false, 127, 31.75},
                      TriggerTimeCase{"TwoMinutes", 2, true, 136, 2},
                      TriggerTimeCase{"OneAndAHalfMinutes", 1.5, true, 134, 1.5},
                      TriggerTimeCase{"AboveTheLongestIsKeptAtIt", 40, false, 127, 31.75},
                      TriggerTimeCase{"DesignTextIsKeptAtTheLongest", 127, false, 127, 31.75},
                      TriggerTimeCase{"NegativeIsKeptAtZero", -3, false, 0, 0},
                      TriggerTimeCase{"HalfQuarterGoesToEven", 0.125, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LevelCase {
    const char* name;
    double typed;
    int byte;
    int shown;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerLevelTest : public ::testing::TestWithParam<LevelCase> {};

// The magnitude is scaled so that 100 % is 127, and bit 7 carries the sign: 70 * 1.27 = 88.9 gives
// 89, -70 gives 128 + 89 = 217, and 50 gives 63.5, rounded to 64.
TEST_P(TriggerLevelTest, StoresMagnitudeAndSign) {
    EXPECT_EQ(TriggerLevelByte(GetParam().typed), GetParam().byte);
    EXPECT_EQ(TriggerLevelPercent(GetParam().byte), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Levels, TriggerLevelTest,
                         ::testing::Values(LevelCase{"Seventy", 70, 89, 70},
                                           LevelCase{"MinusSeventy", -70, 217, -70},
                                           LevelCase{"FiftyRoundsHalfToEven", 50, 64, 50},
                                           LevelCase{"Full", 100, 127, 100},
                                           LevelCase{"AboveFullIsKeptAtFull", 150, 127, 100},
                                           LevelCase{"BelowMinusFullIsKeptAtIt", -400, 255, -100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(P5MapTest, TriggerLevelByteWithSignShowsNegative) {
    // 192 is the sign bit plus a magnitude of 64, which reads back as -50.
    EXPECT_EQ(TriggerLevelPercent(128 + 64), -50);
    EXPECT_EQ(TriggerLevelPercent(127), 100);
}

struct ShiftCase {
    const char* name;
    double raw;
    int code;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class ShiftAmountTest : public ::testing::TestWithParam<ShiftCase> {};

// Code 15 means no shift and each code step is 250, so the code is 15 + raw / 250, rounded and
// clamped to 0..31: 1100 gives 19.4, then 19; 125 gives 15.5, then 16; 4500 gives 33, kept at 31.
TEST_P(ShiftAmountTest, RawAmountBecomesTheNearestCodeInRange) {
    EXPECT_EQ(ShiftAmountCode(GetParam().raw), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Amounts, ShiftAmountTest,
                         ::testing::Values(ShiftCase{"None", 0, 15}, ShiftCase{"OneStep", 250, 16},
                                           ShiftCase{"Thousand", 1000, 19},
                                           ShiftCase{"AboveTheTopIsKeptAtThirtyOne", 4500, 31},
                                           ShiftCase{"BelowTheBottomIsKeptAtZero", -9000, 0},
                                           ShiftCase{"BetweenStepsGoesToTheNearer", 1100, 19},
                                           ShiftCase{"HalfStepGoesToEven", 125, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// Codes run from 0 at -3750 up to 31 at 4000, each 250 apart, with the zero at code 15.
TEST(P5MapTest, ShiftCodeStandsForStepsOfTwoHundredFifty) {
    EXPECT_EQ(ShiftAmountRaw(15), 0);
    EXPECT_EQ(ShiftAmountRaw(16), 250);
    EXPECT_EQ(ShiftAmountRaw(0), -3750);
    EXPECT_EQ(ShiftAmountRaw(31), 4000);
    // The channel bits above the code do not change the amount.
    EXPECT_EQ(ShiftAmountRaw(32 + 16), 250);
}

// ShiftChannelByte puts its first argument in the high nibble and its second in the low one (65 is
// 0x41, 243 is 0xF3), and ShiftChannelOf reads the low nibble back. ShiftAmountByte puts the
// channel above a five-bit code, so 1 and 31 give 32 + 31 = 63.
TEST(P5MapTest, ShiftChannelAndFormatShareTheLayoutOfTheFormatOverrides) {
    EXPECT_EQ(ShiftChannelByte(4, 1), 65);
    EXPECT_EQ(ShiftChannelByte(15, 3), 243);
    EXPECT_EQ(ShiftChannelOf(65), 1);
    EXPECT_EQ(ShiftAmountByte(1, 31), 63);
    EXPECT_EQ(ShiftAmountByte(3, 0), 96);
}

// A parameter is two bytes, high byte first: bit 7 of the high byte is the flag and the other
// fifteen bits hold the value, so 0x93, 0x88 hold 0x1388 = 5000 with the flag set. Values outside
// 0..32767 are clamped, 40000 to 0x7FFF and -10 to 0.
TEST(P5MapTest, ParameterWordsHoldFifteenBitsAndAFlag) {
    EXPECT_EQ(ParameterRaw(0x80 | 0x13, 0x88), 5000);
    EXPECT_TRUE(ParameterFlag(0x93));
    EXPECT_EQ(ParameterBytes(5000, true), (std::array<int, 2>{0x93, 0x88}));
    EXPECT_EQ(ParameterBytes(40000, false), (std::array<int, 2>{127, 255}));
    EXPECT_EQ(ParameterBytes(-10, true), (std::array<int, 2>{128, 0}));
}

// Typed IDs are rounded half to even and clamped to 0..29: 3.5 gives 4, 2.5 gives 2 and 35 gives
// 29.
TEST(P5MapTest, NetworkIdIsAWholeNumberFromZeroToTwentyNine) {
    const struct {
        double typed;
        int id;
    } cases[] = {{7, 7}, {35, 29}, {29, 29}, {-4, 0}, {3.5, 4}, {2.5, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ventora::sensors::SensorFrame::NetworkId(c.typed), c.id) << c.typed;
}

}  // namespace
