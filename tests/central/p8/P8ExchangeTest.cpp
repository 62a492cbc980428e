/*
 * Checks the pure conversions the platform-8 window uses between what a technician types or sees
 * and the unit's 16-bit cell words: temperatures, alarm levels, relay words, display codes, the ID
 * box, the simulated alarm and the unit captions. The second group checks what a send writes back.
 * There, a word read from the unit goes back unchanged while the window's boxes still show it.
 * Every call here takes plain values, so no unit or window is built.
 */
#include <gtest/gtest.h>

#include "VbErrorAssertions.h"
#include "ventora/central/p8/P8Exchange.h"

using namespace ventora::P8Exchange;

namespace {

struct TemperatureCase {
    const char* name;
    int32_t raw;
    bool fahrenheit;
    double shown;
};

class TemperatureShownTest : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(TemperatureShownTest, RawHundredthsOfCelsiusShowInTheLabelsUnit) {
    const TemperatureCase& c = GetParam();
    EXPECT_DOUBLE_EQ(TemperatureShown(c.raw, c.fahrenheit), c.shown);
}

// clang-format off
const TemperatureCase kShown[] = {
    {"Raw2150InFahrenheit",         2150,  true,  70.7},
    {"Raw2150InCelsius",            2150,  false, 21.5},
    {"Raw65036IsMinus5Celsius",     65036, false, -5.0},
    {"Raw65036Is23Fahrenheit",      65036, true,  23.0},
    {"RoundedToTwoDecimals",        1,     true,  32.02},  // 32.018
    {"MostNegative",                32768, false, -327.68},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, TemperatureShownTest, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

struct LevelCase {
    const char* name;
    LevelKind kind;
    double typed;
    bool fahrenheit;
    int32_t raw;
};

class LevelRawTest : public ::testing::TestWithParam<LevelCase> {};

// LevelRaw gives the word, and LevelShown must give the typed value back from it. CO2 is scaled by
// 1000 (0.8 gives 800) and TWA goes in as typed. A temperature becomes hundredths of °C wrapped
// into the word, so −5 °C and 23 °F both give 65036.
TEST_P(LevelRawTest, TypedLevelsBecomeTheCellsWordAndShowAgain) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(LevelRaw(c.kind, c.typed, c.fahrenheit), c.raw);
    EXPECT_DOUBLE_EQ(LevelShown(c.kind, c.raw, c.fahrenheit), c.typed);
}

// clang-format off
const LevelCase kLevels[] = {
    {"Minus5CelsiusLowAlarm",   LevelKind::Temperature, -5.0,  false, 65036},
    {"Plus23FahrenheitLowAlarm", LevelKind::Temperature, 23.0,  true,  65036},
    {"HighAlarm30Celsius",      LevelKind::Temperature, 30.0,  false, 3000},
    {"Co2PreAlarm08",           LevelKind::CO2,         0.8,   false, 800},
    {"Co2MainAlarm15",          LevelKind::CO2,         1.5,   false, 1500},
    {"TwaLevelAsTyped",         LevelKind::TWA,         5000,  false, 5000},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, LevelRawTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// Halves go to the even word; CO2 0.0125 scales to 12.5 and so gives 12.
TEST(LevelRaw, HalvesRoundToEven) {
    EXPECT_EQ(LevelRaw(LevelKind::TWA, 2.5, false), 2);
    EXPECT_EQ(LevelRaw(LevelKind::TWA, 3.5, false), 4);
    EXPECT_EQ(LevelRaw(LevelKind::CO2, 0.0125, false), 12);
}

// A level no 16-bit cell can hold would lose its high bytes in the cell.
TEST(LevelRaw, ALevelBeyondTheCellIsRefusedNotCut) {
    // Error 6 is Overflow. CO2 70 scales to 70000, and TWA 65536 is one past 65535. A temperature
    // of ±400 °C is ±40000 hundredths, outside the signed 16-bit range.
    EXPECT_VB_ERROR(LevelRaw(LevelKind::CO2, 70.0, false), 6);
    EXPECT_VB_ERROR(LevelRaw(LevelKind::TWA, 65536, false), 6);
    EXPECT_VB_ERROR(LevelRaw(LevelKind::Temperature, 400.0, false), 6);
    EXPECT_VB_ERROR(LevelRaw(LevelKind::Temperature, -400.0, false), 6);
}

struct RelayCase {
    const char* name;
    std::array<bool, 5> ticked;
    int32_t word;
};

class RelayWordTest : public ::testing::TestWithParam<RelayCase> {};

// Above the fixed low digit 9, each ticked row, in row order, fills the next hex digit with its
// slot code; rows 0 to 4 take 5, 7, 6, 4 and 8. So rows 1, 3 and 4 give 0x8479. There are only
// three digits to fill, so rows past the third ticked one are left out: rows 0 to 3 and all five
// rows both give 0x6759.
TEST_P(RelayWordTest, TickedRowsFillTheSlotsAboveTheFixedNine) {
    EXPECT_EQ(RelayWord(GetParam().ticked), GetParam().word);
}

// clang-format off
const RelayCase kRelayWords[] = {
    {"NoRow",              {false, false, false, false, false}, 0x0009},
    {"Rows1And3And4",      {false, true,  false, true,  true},  0x8479},
    {"Row0",               {true,  false, false, false, false}, 0x0059},
    {"Row2",               {false, false, true,  false, false}, 0x0069},
    {"FourthRowLeftOut",   {true,  true,  true,  true,  false}, 0x6759},
    {"AllFiveRows",        {true,  true,  true,  true,  true},  0x6759},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, RelayWordTest, ::testing::ValuesIn(kRelayWords),
                         [](const auto& info) { return std::string(info.param.name); });

struct RelayBoxesCase {
    const char* name;
    int32_t word;
    std::vector<int> boxes;
};

class RelayBoxesTest : public ::testing::TestWithParam<RelayBoxesCase> {};

// The low digit is skipped and the three above it are read upward through BoxOfSlotCode; a code
// that names no box adds nothing. 0x0059 reads 5, 0, 0 as boxes 0, 5, 5, and 0xFAB9 reads 11, 10,
// 15 as no boxes at all.
TEST_P(RelayBoxesTest, TheUpperSlotsTickTheirRowsBoxes) {
    EXPECT_EQ(BoxesOfRelayWord(GetParam().word), GetParam().boxes);
}

// clang-format off
const RelayBoxesCase kRelayBoxes[] = {
    {"Word0059TicksRow0AndTheHiddenBox", 0x0059, {0, 5, 5}},
    {"Word8479TicksRows1And3And4",       0x8479, {1, 3, 4}},
    {"TheLowestSlotIsNotRead",           0x0005, {5, 5, 5}},
    {"SlotCode12TicksNothing",           0x00C9, {5, 5}},
    {"SlotCodes10To15TickNothing",       0xFAB9, {}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, RelayBoxesTest, ::testing::ValuesIn(kRelayBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Codes 1, 2, 3 and 5 all go to box 0, and codes 0 and 9 go to box 5. Codes 10 to 15 give no box,
// read here as −1 through value_or.
TEST(BoxOfSlotCode, EverySlotCodeAsTheTableSays) {
    const int expected[16] = {5, 0, 0, 0, 3, 0, 2, 1, 4, 5, -1, -1, -1, -1, -1, -1};
    for (int code = 0; code < 16; ++code)
        EXPECT_EQ(BoxOfSlotCode(code).value_or(-1), expected[code]) << code;
}

TEST(RelayWord, EveryRowsCodeReadsBackToItsBox) {
    for (size_t row = 0; row < 5; ++row) {
        std::array<bool, 5> ticked{};
        ticked[row] = true;
        EXPECT_EQ(BoxesOfRelayWord(RelayWord(ticked)), (std::vector<int>{int(row), 5, 5})) << row;
    }
}

// Code 11 is offered, captioned and looked up only when the weight flag is set; an unknown code or
// an empty caption maps to nothing.
TEST(DisplayCodes, WeightIsAChoiceOnlyWithAWeightChannel) {
    EXPECT_EQ(DisplayCodes(false), (std::vector<int>{4, 5, 8}));
    EXPECT_EQ(DisplayCodes(true), (std::vector<int>{4, 5, 8, 11}));
    EXPECT_EQ(DisplayCaption(11, true), QStringLiteral("Weight"));
    EXPECT_EQ(DisplayCaption(11, false), QString());
    EXPECT_EQ(DisplayCaption(8, false), QStringLiteral("CO2 TWA"));
    EXPECT_EQ(DisplayCaption(12, true), QString());
    EXPECT_EQ(DisplayCode(QStringLiteral("Weight"), true), 11);
    EXPECT_FALSE(DisplayCode(QStringLiteral("Weight"), false).has_value());
    EXPECT_FALSE(DisplayCode(QString(), true).has_value());
    EXPECT_EQ(DisplayCode(QStringLiteral("Temp"), false), 4);
}

struct IdCase {
    const char* name;
    const char* typed;
    int id;  // -1: refused
};

class NetworkIdTest : public ::testing::TestWithParam<IdCase> {};

// A decimal comma and a plus sign are read, so 7,0 and +7 both give 7. Zero, 30, a number beyond
// int, a fraction, a negative, letters and empty text give no ID.
TEST_P(NetworkIdTest, TheIdBoxTakesAWholeNumberFromOneTo29) {
    const IdCase& c = GetParam();
    EXPECT_EQ(NetworkId(QString::fromUtf8(c.typed)).value_or(-1), c.id);
}

// clang-format off
const IdCase kIds[] = {
    {"Plain",              "12",    12},
    {"Lowest",             "1",     1},
    {"Top",                "29",    29},
    {"DecimalComma",       "7,0",   7},
    {"WithItsSign",        "+7",    7},
    // A unit that speaks ModBus too is never given the broadcast address.
    {"ZeroRefused",        "0",     -1},
    {"AboveTopRefused",    "30",    -1},
    {"FarAboveTopRefused", "99999999999", -1},
    {"FractionRefused",    "7.4",   -1},
    {"HalfRefused",        "4,5",   -1},
    {"NegativeRefused",    "-3",    -1},
    {"NoDigitsRefused",    "abc",   -1},
    {"EmptyRefused",       "",      -1},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, NetworkIdTest, ::testing::ValuesIn(kIds),
                         [](const auto& info) { return std::string(info.param.name); });

// The arguments are the level, the value, and whether the level is a low limit. A high limit
// alarms once the value reaches it; a low limit alarms once the value falls to it.
TEST(SimulatedAlarm, HighLimitsAlarmFromTheLevelUpLowLimitsFromTheLevelDown) {
    EXPECT_TRUE(SimulatedAlarm(1.5f, 1.5f, false));
    EXPECT_FALSE(SimulatedAlarm(1.5f, 1.4f, false));
    EXPECT_TRUE(SimulatedAlarm(5.0f, 5.0f, true));
    EXPECT_TRUE(SimulatedAlarm(5.0f, 4.0f, true));
    EXPECT_FALSE(SimulatedAlarm(5.0f, 6.0f, true));
}

TEST(UnitCaptions, OnlyDegreeFMeansFahrenheit) {
    EXPECT_TRUE(IsFahrenheit(FahrenheitCaption()));
    EXPECT_FALSE(IsFahrenheit(QStringLiteral("F")));
    EXPECT_FALSE(IsFahrenheit(CelsiusCaption()));
    EXPECT_FALSE(IsFahrenheit(QString()));
}

}  // namespace

namespace {

// A unit that was never set up holds 0xFFFF (or 0xFF) where a choice
// belongs; what the window did not change goes back as it was.
constexpr int32_t kErasedWord = 0xFFFF;

struct RelayToSendCase {
    const char* name;
    std::array<bool, 5> ticked;
    int32_t held;
    int32_t sent;
};

class RelayCellToSendTest : public ::testing::TestWithParam<RelayToSendCase> {};

// As the cases show, the held word goes back while its slots name exactly the ticked rows;
// otherwise RelayWord builds a new one. 0x0579 reads as rows 1 and 0, so with both ticked it is
// kept in that slot order, where RelayWord would give 0x0759. With only row 1 ticked it becomes
// 0x0079.
TEST_P(RelayCellToSendTest, TheHeldWordStaysWhileTheBoxesShowIt) {
    const RelayToSendCase& c = GetParam();
    EXPECT_EQ(RelayCellToSend(c.ticked, c.held), c.sent);
}

// clang-format off
const RelayToSendCase kRelayToSend[] = {
    {"ErasedKept",            {false, false, false, false, false}, kErasedWord, kErasedWord},
    {"ErasedThenTicked",      {true,  false, false, false, false}, kErasedWord, 0x0059},
    {"SlotOrderKept",         {true,  true,  false, false, false}, 0x0579,      0x0579},
    {"UntickedRebuilt",       {false, true,  false, false, false}, 0x0579,      0x0079},
    {"WrittenWordKept",       {true,  false, true,  false, false}, 0x0659,      0x0659},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, RelayCellToSendTest, ::testing::ValuesIn(kRelayToSend),
                         [](const auto& info) { return std::string(info.param.name); });

// A P0 word that is neither choice is kept while the box stays ticked, and becomes kP0Momentary
// once the box is unticked; otherwise the box alone picks kP0TWA or kP0Momentary.
TEST(CellsToSendTest, OutputP0KeepsAWordOfNeitherChoiceUntilTheBoxChanges) {
    EXPECT_EQ(P0CellToSend(true, kErasedWord), kErasedWord);
    EXPECT_EQ(P0CellToSend(false, kErasedWord), kP0Momentary);
    EXPECT_EQ(P0CellToSend(true, kP0Momentary), kP0TWA);
    EXPECT_EQ(P0CellToSend(false, kP0TWA), kP0Momentary);
    EXPECT_EQ(P0CellToSend(true, kP0TWA), kP0TWA);
}

// Code 1 is Celsius and 2 is Fahrenheit. An unknown code such as 7 goes back unchanged while
// Celsius stays chosen.
TEST(CellsToSendTest, TheUnitFieldKeepsAnUnknownUnitUntilTheUnitChanges) {
    EXPECT_EQ(UnitCellToSend(false, 7), 7);
    EXPECT_EQ(UnitCellToSend(true, 7), 2);
    EXPECT_EQ(UnitCellToSend(false, 2), 1);
    EXPECT_EQ(UnitCellToSend(true, 2), 2);
    EXPECT_EQ(UnitCellToSend(false, 1), 1);
}

// An unedited box sends the held ID even when it is out of range, so 255 stays 255. An edited box
// sends its ID, or nothing when the text is refused.
TEST(CellsToSendTest, TheIdKeepsItsCellUntilTheBoxIsEdited) {
    EXPECT_EQ(IdCellToSend(QStringLiteral("255"), 255), 255);
    EXPECT_EQ(IdCellToSend(QStringLiteral("12"), 255), 12);
    EXPECT_EQ(IdCellToSend(QStringLiteral("40"), 12), std::nullopt);
    EXPECT_EQ(IdCellToSend(QStringLiteral("4.5"), 12), std::nullopt);
    EXPECT_EQ(IdCellToSend(QStringLiteral("-3"), 12), std::nullopt);
}

}  // namespace
