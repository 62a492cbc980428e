/*
 * Checks the p61 sensors' table functions without a window: status byte texts, the slope bytes of
 * a platform-7 alarm record, the nibble packing of channel and display codes, and which layout a
 * platform and variant get. Parameterised cases carry a name that both PrintTo and the instance
 * namer use, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ventora/sensors/p61/AlarmRules.h"
#include "ventora/sensors/p61/P61Layouts.h"
#include "ventora/sensors/p61/P7AlarmRecord.h"
#include "ventora/sensors/p61/P7Status.h"

using namespace ventora::p61;

namespace {

struct StatusCase {
    const char* name;
    int statusByte;
    const char* text;
    bool ok;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusByteTest : public ::testing::TestWithParam<StatusCase> {};

// The texts of the set bits follow in table order, each ending in a space and separated by
// newlines. Bit 1 (0x02) has no text and does not spoil OK: 0x00 and 0x02 read OK, while 0x82
// gives only Warming up.
TEST_P(StatusByteTest, ShowsTheTextsOfTheSetBitsInTableOrder) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(StatusByteText(c.statusByte).toStdString(), c.text);
    EXPECT_EQ(StatusByteIsOk(c.statusByte), c.ok);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Platform7, StatusByteTest, ::testing::Values(
    StatusCase{"NothingSet",            0x00, "OK",                                true},
    StatusCase{"WarmingUpBit1Ignored",  0x82, "Warming up ",                       false},
    StatusCase{"OnlyBit1",              0x02, "OK",                                true},
    StatusCase{"FatalAndAlgorithm",     0x05, "FatalError \nAlgorithm error ",       false},
    StatusCase{"OutputAndSelfDiag",     0x18, "Output error \nSelfdiagnostic error ", false},
    StatusCase{"RangeAndMemory",        0x60, "Out of range \nMemory error ",        false},
    StatusCase{"Everything",            0xFF,
        "FatalError \nAlgorithm error \nOutput error \nSelfdiagnostic error \nOut of range \n"
        "Memory error \nWarming up ",
        false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

namespace {

struct SlopeCase {
    const char* name;
    float oldSlopeCell;
    bool falling;
    SlopeBytes written;
};

void PrintTo(const SlopeCase& c, std::ostream* os) {
    *os << c.name;
}

class SlopeBytesTest : public ::testing::TestWithParam<SlopeCase> {};

// Falling sets bit 7 of the slope byte and writes the word 0x3F 0xFF; rising clears bit 7 and
// writes 0. The old cell's other seven bits stay, so 0x12 becomes 0x92. IsFalling reads that same
// bit back.
TEST_P(SlopeBytesTest, TheSlopeBitAndWordFollowTheSlopeAndTheOtherBitsStay) {
    const SlopeCase& c = GetParam();
    const SlopeBytes b = SlopeBytesOf(c.oldSlopeCell, c.falling);
    EXPECT_EQ(b.slope, c.written.slope);
    EXPECT_EQ(b.wordHigh, c.written.wordHigh);
    EXPECT_EQ(b.wordLow, c.written.wordLow);
    EXPECT_EQ(IsFalling(b.slope), c.falling);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Platform7, SlopeBytesTest, ::testing::Values(
    SlopeCase{"RisingToFalling",      0x12, true,  {0x92, 0x3F, 0xFF}},
    SlopeCase{"FallingStaysFalling",  0x83, true,  {0x83, 0x3F, 0xFF}},
    SlopeCase{"FallingToRising",      0x83, false, {0x03, 0x00, 0x00}},
    SlopeCase{"RisingStaysRising",    0x7F, false, {0x7F, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(P7AlarmRecord, TheLevelsHighByteNeverCarriesBit15) {
    // Bit 7 is cleared and the rest kept: 0x9C gives 0x1C, and 0xFF gives 0x7F.
    EXPECT_EQ(LevelHighByte(0x9C), 0x1C);
    EXPECT_EQ(LevelHighByte(0x7F), 0x7F);
    EXPECT_EQ(LevelHighByte(0xFF), 0x7F);
}

TEST(P7AlarmRecord, TheChannelCellKeepsItsHighNibble) {
    // The code replaces the low nibble and the high nibble stays, so 0x35 with 4 gives 0x34.
    // Reading takes the low nibble: 0x2D gives 13.
    EXPECT_EQ(ChannelCellOf(0x35, 4), 0x34);
    EXPECT_EQ(ChannelCellOf(0xF0, 12), 0xFC);
    EXPECT_EQ(ChannelCodeOf(0x35), 5);
    EXPECT_EQ(ChannelCodeOf(0x2D), 13);
}

TEST(DisplayPair, TwoCodesShareOneByteFirstInTheLowNibble) {
    // The first code goes into the low nibble and the second into the high nibble, so 6 and 4 give
    // 0x46.
    EXPECT_EQ(DisplayPairOf(6, 4), 0x46);
    EXPECT_EQ(LowNibble(0x54), 4);
    EXPECT_EQ(HighNibble(0x54), 5);
    EXPECT_EQ(LowNibble(0x06), 6);
    EXPECT_EQ(HighNibble(0x06), 0);
}

struct LayoutChoice {
    const char* name;
    int platform;
    float variant;
    std::optional<Layout> layout;
};

void PrintTo(const LayoutChoice& c, std::ostream* os) {
    *os << c.name;
}

class LayoutChoiceTest : public ::testing::TestWithParam<LayoutChoice> {};

// Platform 61 has a layout only for variants 0 and 1. Platform 7 uses one layout for both variants
// 1 and 2. Platform 5 gets none, returned as std::nullopt.
TEST_P(LayoutChoiceTest, EachDeviceHasItsLayoutOrNone) {
    EXPECT_EQ(LayoutOf(GetParam().platform, GetParam().variant), GetParam().layout);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Devices, LayoutChoiceTest, ::testing::Values(
    LayoutChoice{"Platform61Variant0", 61, 0, Layout::Platform61Variant0},
    LayoutChoice{"Platform61Variant1", 61, 1, Layout::Platform61Variant1},
    LayoutChoice{"Platform61Variant2", 61, 2, std::nullopt},
    LayoutChoice{"Platform7Variant1",  7,  1, Layout::Platform7},
    LayoutChoice{"Platform7Variant2",  7,  2, Layout::Platform7},
    LayoutChoice{"Platform5",          5,  0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
