/*
 * Checks the CO2 TWA monitor's memory map through RAMImage, cleared before each fixture test. In
 * RAMImage, index = device RAM address − 128, so row 1's first threshold at RAM 296 sits at index
 * 168. Alarm rows are five addresses apart, with the two thresholds' high bytes two apart. Bit 7
 * of a threshold's high byte is a flag that stores keep and reads ignore. Further tests cover
 * channel and unit choice, relay bits, display modes, ID parsing and alarm-state bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/engine/MemoryImages.h"
#include "ventora/sensors/co2twa/Co2TwaMap.h"
#include "ventora/sensors/frame/SensorFrame.h"

using namespace ventora;
using namespace ventora::co2twa;

namespace {

class Co2TwaMapTest : public ::testing::Test {
protected:
    void SetUp() override { ClearImages(30); }
};

// Reads a big-endian 16-bit value from two cells, including any bit 7 flag in the high byte.
int word(int high) {
    return static_cast<int>(RAMImage[static_cast<size_t>(high)]) * 256 +
           static_cast<int>(RAMImage[static_cast<size_t>(high + 1)]);
}

// A level stored into an alarm row: the cells of both thresholds.
struct LevelCase {
    const char* name;
    int row;
    float level;
    // The high byte's device RAM address: 291 + 5 × row in the cases.
    int firstHigh;  // device RAM of the first threshold's high byte
    int first;
    int second;
};

class AlarmRowLevelTest : public Co2TwaMapTest, public ::testing::WithParamInterface<LevelCase> {};

// The first threshold cell is the device address minus 128; the second threshold is two cells on.
TEST_P(AlarmRowLevelTest, StoresBothThresholdsAtTheRowsCells) {
    const LevelCase& c = GetParam();
    StoreLevel(c.row, c.level);
    const int firstCell = c.firstHigh - 128;
    EXPECT_EQ(FirstThresholdCellOf(c.row), firstCell);
    EXPECT_EQ(word(firstCell), c.first);
    EXPECT_EQ(word(firstCell + 2), c.second);
}

// clang-format off
const LevelCase kLevels[] = {
    {"PreAlarmLevelMinusTen",     0, 5500, 291, 5490, 5500},
    {"MainAlarmLevelMinusTen",    1, 6000, 296, 5990, 6000},
    {"TwaAlarmBothAtLevel",       2, 5800, 301, 5800, 5800},
    {"TempLowLevelAndPlus100",    3, 6000, 306, 6000, 6100},
    {"TempHighMinus100AndLevel",  4, 7000, 311, 6900, 7000},
    {"AboveTopLimitedTo15Bits",   1, 70000, 296, 0x7FFF, 0x7FFF},
    {"NegativeTwosComplement",    3, -1, 306, 0x7FFF, 99},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, AlarmRowLevelTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// 5990 >> 8 = 23 (23 × 256 = 5888), so cell 168 becomes 0x80 + 23 and keeps its flag. The low byte
// gets 5990 & 0xFF = 102, and cell 170 likewise keeps bit 7 under 6000 >> 8.
TEST_F(Co2TwaMapTest, AThresholdKeepsBit7OfItsHighCell) {
    RAMImage[168] = 0x80;  // RAM 296: the first threshold's flag
    RAMImage[170] = 0x85;  // RAM 298
    StoreLevel(1, 6000);
    EXPECT_EQ(RAMImage[168], 0x80 + (5990 >> 8));
    EXPECT_EQ(RAMImage[170], 0x80 + (6000 >> 8));
    EXPECT_EQ(RAMImage[169], 5990 & 0xFF);
}

// 0x97 has bit 7 set, yet row 3's shown value is 0x1770. Row 4's first threshold is at index 183,
// so cells 185–186 hold its second threshold, and that is what ShownThreshold(4) returns.
TEST_F(Co2TwaMapTest, TheShownThresholdIgnoresTheFlagBit) {
    RAMImage[178] = 0x80 + 0x17;  // row 3 shows its first threshold
    RAMImage[179] = 0x70;
    RAMImage[185] = 0x99;
    RAMImage[186] = 0x01;
    EXPECT_EQ(ShownThreshold(3), 0x1770);
    EXPECT_EQ(ShownThreshold(4), 0x1901);
}

// Only the value 3 in cell 162 puts row 0 on the TWA channel; 1 and 4 leave it on CO2, and row 1
// stays on CO2 regardless.
TEST_F(Co2TwaMapTest, RowZeroIsReadInTheTwaChannelOnlyWhileTheChoiceIsStored) {
    RAMImage[162] = 3;
    EXPECT_EQ(LevelChannel(0), TwaChannel);
    EXPECT_EQ(LevelChannel(1), Co2Channel);
    RAMImage[162] = 1;
    EXPECT_EQ(LevelChannel(0), Co2Channel);
    RAMImage[162] = 4;
    EXPECT_EQ(LevelChannel(0), Co2Channel);
}

TEST_F(Co2TwaMapTest, RowZerosUnitGoesWithItsLevelsChannel) {
    const int others[] = {Co2Channel, TwaUnitChannel, TempChannel, TempChannel};
    // For either choice, row 0's unit follows its level channel; rows 1 to 4 use fixed unit
    // channels.
    for (const float choice : {TwaChoice, MomentaryChoice}) {
        RAMImage[162] = choice;
        EXPECT_EQ(UnitChannel(0), LevelChannel(0)) << choice;
        for (int row = 1; row < 5; ++row) EXPECT_EQ(UnitChannel(row), others[row - 1]) << row;
    }
}

// Clearing bit 3 of 0xFF gives 0xF7. Setting it again and clearing bit 0 gives 0xFE, with bit 4
// still set.
TEST_F(Co2TwaMapTest, ARelayBoxChangesOnlyItsOwnBit) {
    RAMImage[RelayCell] = 0xFF;
    SetRelayChosen(3, false);
    EXPECT_EQ(RAMImage[RelayCell], 0xF7);
    SetRelayChosen(3, true);
    SetRelayChosen(0, false);
    EXPECT_EQ(RAMImage[RelayCell], 0xFE);
    EXPECT_FALSE(RelayChosen(0));
    EXPECT_TRUE(RelayChosen(4));
}

struct ModeCase {
    const char* name;
    float cell;
    int item;  // -1: none
};

class DisplayModeTest : public Co2TwaMapTest, public ::testing::WithParamInterface<ModeCase> {};

// A cell of 5, 255 or the non-whole 1.5 has no item; 0 to 4 map to themselves.
TEST_P(DisplayModeTest, OnlyWholeModesZeroToFourHaveAnItem) {
    RAMImage[DisplayModeCell] = GetParam().cell;
    const std::optional<int> item = DisplayModeItem();
    EXPECT_EQ(item.value_or(-1), GetParam().item);
}

// clang-format off
const ModeCase kModes[] = {
    {"Off",       0,   0},
    {"Last",      4,   4},
    {"Five",      5,  -1},
    {"Byte255",   255, -1},
    {"Fraction",  1.5, -1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cells, DisplayModeTest, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// With the TWA choice, items 1 and 3 read "CO2 TWA" in place of "TEMP"; item 4 is unchanged.
TEST(Co2TwaDisplayModes, TheTwaChoiceRenamesItemsOneAndThree) {
    EXPECT_EQ(DisplayModeCaption(1, false), QStringLiteral("TEMP"));
    EXPECT_EQ(DisplayModeCaption(3, false), QStringLiteral("TEMP + CO2"));
    EXPECT_EQ(DisplayModeCaption(1, true), QStringLiteral("CO2 TWA"));
    EXPECT_EQ(DisplayModeCaption(3, true), QStringLiteral("CO2 TWA + CO2"));
    EXPECT_EQ(DisplayModeCaption(4, true), QStringLiteral("AN1 + AN2 + ID"));
}

struct IdCase {
    const char* name;
    const char* text;
    float id;
};

class IdNumberTest : public ::testing::TestWithParam<IdCase> {};

// TypedId takes the leading number, caps it at 29 and gives 0 for text with no number, empty text
// or a negative. A comma counts as the decimal point, and a half rounds to even, so "2,5" gives 2.
TEST_P(IdNumberTest, ReadsAsTheIdBoxDoes) {
    EXPECT_EQ(sensors::SensorFrame::TypedId(QString::fromLatin1(GetParam().text)), GetParam().id);
}

// clang-format off
const IdCase kIds[] = {
    {"Plain",         "7",   7},
    {"TrailingText",  "7x",  7},
    {"Limit",         "29",  29},
    {"AboveLimit",    "35",  29},
    {"NotANumber",    "abc", 0},
    {"Empty",         "",    0},
    {"Negative",      "-3",  0},
    {"Fraction",      "1.4", 1},
    {"HalfToEven",    "2,5", 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, IdNumberTest, ::testing::ValuesIn(kIds),
                         [](const auto& info) { return std::string(info.param.name); });

// 0x04 sets bit 2, so row 2 is in alarm and row 0 is not. The central unit's temperature alarm
// follows bit 7 alone: on for 0x80, off for 0x7F.
TEST_F(Co2TwaMapTest, StateBitsAndTheCentralUnitBit) {
    RAMImage[AlarmStateCell] = 0x04;
    EXPECT_TRUE(RowInAlarm(2));
    EXPECT_FALSE(RowInAlarm(0));
    RAMImage[CentralUnitCell] = 0x80;
    EXPECT_TRUE(CentralUnitTempAlarmEnabled());
    RAMImage[CentralUnitCell] = 0x7F;
    EXPECT_FALSE(CentralUnitTempAlarmEnabled());
}

}  // namespace
