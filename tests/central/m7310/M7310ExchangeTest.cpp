/*
 * Table-driven checks of the M7310 exchange functions, which turn a cell's 16-bit word into box
 * text and back under a case byte whose bit fields give decimals, unit and scale. Each suite pairs
 * a case struct, a TEST_P and a table, and names every instance after its case's name. A final
 * loop checks that going from Celsius to Fahrenheit and back restores the shown text for 4001 raw
 * levels at whole degrees, tenths and hundredths.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "VbErrorAssertions.h"
#include "ventora/central/m7310/M7310Exchange.h"

using namespace ventora::M7310Exchange;

namespace {

// Gives the case's name as the instance's test-name suffix. gtest wants these names non-empty,
// unique within a suite and made only of letters, digits and underscores, and every table name
// here keeps that rule.
template <typename T>
std::string nameOf(const ::testing::TestParamInfo<T>& info) {
    return info.param.name;
}

// Case bytes: bits 0-1 decimals, bits 2-4 unit, bits 5-6 scale.
constexpr int32_t kTenthsC = 0x07;
constexpr int32_t kTenthsF = 0x0B;
constexpr int32_t kHundredths = 0x02;
constexpr int32_t kWhole = 0x01;
// Decimals field 0, unit field 4, scale field 1. Scale 1 divides the raw level by 10, so 400 shows
// as 40.
constexpr int32_t kPpmScale10 = 0x30;
constexpr int32_t kErased = 0xFF;

struct LevelCase {
    const char* name;
    int32_t raw;
    int32_t caseValue;
    const char* text;
};

class LevelTextTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelTextTest, ACellShowsByItsCaseByte) {
    const LevelCase& c = GetParam();
    // From the table: 0xFFF6 is -10 as a 16-bit two's-complement word, so tenths show -1 with the
    // .0 dropped, and the Fahrenheit case shows the same level as 30.2. 0xFFFF under the all-ones
    // case is -1 at tenths, shown as -0.1.
    EXPECT_EQ(LevelText(c.raw, c.caseValue), QLatin1String(c.text));
}

// clang-format off
const LevelCase kLevelTexts[] = {
    {"NegativeTenthsCelsius",   0xFFF6, kTenthsC,    "-1"},
    {"NegativeTenthsShownInF",  0xFFF6, kTenthsF,    "30.2"},
    {"TenthsCelsius",           215,    kTenthsC,    "21.5"},
    {"Hundredths",              1234,   kHundredths, "12.34"},
    {"DecimalsCode1KeepsRaw",   1234,   kWhole,      "1234"},
    {"ScaleCode1DividesBy10",   400,    kPpmScale10, "40"},
    {"MinusTwoDegrees",         65516,  kTenthsC,    "-2"},
    {"ErasedCellAndCase",       0xFFFF, kErased,     "-0.1"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, LevelTextTest, ::testing::ValuesIn(kLevelTexts), nameOf<LevelCase>);

struct WordCase {
    const char* name;
    const char* text;
    int32_t caseValue;
    std::optional<int32_t> word;
};

class LevelWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(LevelWordTest, ABoxTextBecomesTheCellsWord) {
    const WordCase& c = GetParam();
    // From the table: 70.7 F is 21.5 C and is stored as 215, so a Fahrenheit case still stores
    // Celsius. -1.5 is stored as 65536 - 15 = 65521. At tenths, 7000 is 70000 and -6553.7 is
    // -65537, both beyond a 16-bit word, so both give nullopt.
    EXPECT_EQ(LevelWord(QLatin1String(c.text), c.caseValue), c.word);
}

// clang-format off
const WordCase kLevelWords[] = {
    {"TenthsCelsius",              "21.5",    kTenthsC,    215},
    {"FahrenheitStoredAsCelsius",  "70.7",    kTenthsF,    215},
    {"NegativeAsTwosComplement",   "-1.5",    kTenthsC,    65521},
    {"CommaAsDecimalPoint",        "12,34",   kHundredths, 1234},
    {"ErasedCellRoundTrips",       "-0.1",    kErased,     0xFFFF},
    {"TooLargeForACell",           "7000",    kTenthsC,    std::nullopt},
    {"TooNegativeForACell",        "-6553.7", kTenthsC,    std::nullopt},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, LevelWordTest, ::testing::ValuesIn(kLevelWords), nameOf<WordCase>);

struct WeightCase {
    const char* name;
    int32_t raw;
    int32_t hysteresis;
    int32_t caseValue;
    const char* shown;
    const char* typed;
    std::optional<int32_t> word;
    bool belowZero;
};

class WeightLevelTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightLevelTest, TheCellHoldsTheLevelAboveTheHysteresis) {
    const WeightCase& c = GetParam();
    // The box shows the cell less the hysteresis (130 - 10 = 120), and a typed level is stored
    // plus it (45 + 10 = 55). A negative entry stores the hysteresis itself with belowZero set,
    // while 0 stores the same word with belowZero clear. 6000 + 60000 = 66000 passes 65535, so
    // there is no word.
    EXPECT_EQ(WeightLevelText(c.raw, c.hysteresis, c.caseValue), QLatin1String(c.shown));
    const WeightLevel level = WeightLevelWord(QLatin1String(c.typed), c.hysteresis, c.caseValue);
    EXPECT_EQ(level.word, c.word);
    EXPECT_EQ(level.belowZero, c.belowZero);
}

// clang-format off
const WeightCase kWeights[] = {
    {"ShownBelowTheCell",      130,    10,     0,       "120", "120", 130,    false},
    {"ANewLevel",              130,    10,     0,       "120", "45",  55,     false},
    {"BelowZeroGivesTheHyst",  130,    10,     0,       "120", "-5",  10,     true},
    {"ZeroIsNotBelowZero",     130,    10,     0,       "120", "0",   10,     false},
    {"ErasedCellRoundTrips",   0xFFFF, 0xFFFF, kErased, "0",   "0",   0xFFFF, false},
    {"AboveAWordIsRefused",    60130,  60000,  0,       "130", "6000", std::nullopt, false},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, WeightLevelTest, ::testing::ValuesIn(kWeights), nameOf<WeightCase>);

struct DisplayCase {
    const char* name;
    int32_t channel;
    const char* text;
};

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, AStepShowsItsChannelAndGivesItBack) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(DisplayText(c.channel), QLatin1String(c.text));
    // Named channels parse back from their names, other channels from their number text, and
    // channel 0 from the empty text.
    EXPECT_EQ(DisplayChannel(DisplayText(c.channel)), c.channel);
}

// clang-format off
const DisplayCase kDisplay[] = {
    {"NoStep",            0,      ""},
    {"Temp1",             4,      "TEMP 1"},
    {"CO2",               5,      "CO2"},
    {"TwaCO2",            8,      "TWA CO2"},
    {"Temp2",             9,      "TEMP 2"},
    {"Weight",            11,     "WEIGHT"},
    {"UnnamedInTheList",  3,      "3"},
    {"ErasedByte",        255,    "255"},
    {"ErasedRegister",    65535,  "65535"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTest, ::testing::ValuesIn(kDisplay), nameOf<DisplayCase>);

// A text that is neither a listed name nor a whole number, such as 5x, gives 16.
TEST(DisplayTest, ATextOfNoChannelGivesTheListsLength) {
    EXPECT_EQ(DisplayChannel(QStringLiteral("Humidity")), 16);
    EXPECT_EQ(DisplayChannel(QStringLiteral("5x")), 16);
}

TEST(TemperatureUnitTest, TheUnitFieldOfTheCaseByte) {
    EXPECT_EQ(TemperatureUnit(kTenthsC), 1);
    // Bits 2-4 of 0x0A (0b1010) hold 2.
    EXPECT_EQ(TemperatureUnit(0x0A), 2);
    EXPECT_EQ(TemperatureUnit(kErased), 7);
}

struct P0Case {
    const char* name;
    bool ticked;
    int32_t held;
    int32_t cell;
};

class P0Test : public ::testing::TestWithParam<P0Case> {};

TEST_P(P0Test, TheCellChangesOnlyWithTheBox) {
    const P0Case& c = GetParam();
    // The cell changes only when the box disagrees with it. Ticked gives 37302, unticked turns
    // 37302 into 37301, and unticked leaves any other value as it is, 0xFFFF included.
    EXPECT_EQ(P0Cell(c.ticked, c.held), c.cell);
}

// clang-format off
const P0Case kP0[] = {
    {"TwaKept",               true,  37302, 37302},
    {"TwaCleared",            false, 37302, 37301},
    {"MomentaryTicked",       true,  37301, 37302},
    {"MomentaryKept",         false, 37301, 37301},
    {"UnknownCellKept",       false, 0xFFFF, 0xFFFF},
    {"UnknownCellTicked",     true,  0xFFFF, 37302},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, P0Test, ::testing::ValuesIn(kP0), nameOf<P0Case>);

TEST(P0Test, OnlyTheTwaValueMeansTwa) {
    EXPECT_TRUE(TwaOnP0(37302));
    EXPECT_FALSE(TwaOnP0(37301));
    EXPECT_FALSE(TwaOnP0(0xFFFF));
}

struct ConversionCase {
    const char* name;
    const char* text;
    int32_t fromCase;
    int32_t toCase;
    const char* converted;
};

class ConvertedTemperatureTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertedTemperatureTest, ShowsTheSameLevelInTheNewUnitAtTheChannelsDecimals) {
    const ConversionCase& c = GetParam();
    // Results are rounded to the target case's decimals. -3.3 C is 26.06 F, shown 26.1; 0.1 F is
    // -17.7222 C, shown -17.72; 21 C whole is 69.8 F, shown 70. 5000 C gives 9032, with no cell
    // range applied.
    EXPECT_EQ(ConvertedTemperature(QLatin1String(c.text), c.fromCase, c.toCase),
              QLatin1String(c.converted));
}

// These bytes use decimals field 0 for whole degrees or 2 for hundredths, and unit field 1 for C
// or 2 for F.
constexpr int32_t kWholeC = 0x04;
constexpr int32_t kWholeF = 0x08;
constexpr int32_t kHundredthsC = 0x06;
constexpr int32_t kHundredthsF = 0x0A;

// clang-format off
const ConversionCase kConversions[] = {
    {"TwentyCelsius",      "20",    kTenthsC,     kTenthsF,     "68"},
    {"ZeroCelsius",        "0",     kTenthsC,     kTenthsF,     "32"},
    {"BackToCelsius",      "68",    kTenthsF,     kTenthsC,     "20"},
    {"CommaDecimal",       "33,8",  kTenthsF,     kTenthsC,     "1"},
    {"TenthsStayTenths",   "-3.3",  kTenthsC,     kTenthsF,     "26.1"},   // 26.06
    {"AndComeBack",        "26.1",  kTenthsF,     kTenthsC,     "-3.3"},   // -3.28 is no level
    {"Hundredths",         "0.1",   kHundredthsF, kHundredthsC, "-17.72"}, // -17.7222...
    {"WholeDegrees",       "21",    kWholeC,      kWholeF,      "70"},     // 69.8
    {"WholeDegreesBack",   "70",    kWholeF,      kWholeC,      "21"},
    {"SameUnitKeepsLevel", "25",    kTenthsC,     kTenthsC,     "25"},
    {"BeyondEveryCell",    "5000",  kTenthsC,     kTenthsF,     "9032"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, ConvertedTemperatureTest, ::testing::ValuesIn(kConversions),
                         nameOf<ConversionCase>);

TEST(ConvertedTemperatureTest, ATextThatIsNoNumberIsATypeMismatch) {
    EXPECT_VB_ERROR(ConvertedTemperature(QStringLiteral("warm"), kTenthsC, kTenthsF), 13);
}

// Every level a cell can hold, shown in C, switched to F and back, shows as
// before, at each channel's decimals.
TEST(ConvertedTemperatureTest, ThereAndBackGivesTheSameText) {
    for (auto [celsius, fahrenheit] : {std::pair{kWholeC, kWholeF}, std::pair{kTenthsC, kTenthsF},
                                       std::pair{kHundredthsC, kHundredthsF}}) {
        for (int32_t raw = -2000; raw <= 2000; ++raw) {
            // raw & 0xFFFF turns negatives into the two's-complement words a cell holds, so -1
            // becomes 0xFFFF. The second assertion checks that a Fahrenheit text survives the trip
            // to Celsius and back, so rounding cannot drift in either direction.
            const QString shown = LevelText(raw & 0xFFFF, celsius);
            const QString there = ConvertedTemperature(shown, celsius, fahrenheit);
            ASSERT_EQ(ConvertedTemperature(there, fahrenheit, celsius), shown)
                << "case " << celsius << " raw " << raw << " via " << there.toStdString();
            ASSERT_EQ(ConvertedTemperature(ConvertedTemperature(there, fahrenheit, celsius),
                                           celsius, fahrenheit),
                      there)
                << "case " << celsius << " raw " << raw;
        }
    }
}

}  // namespace
