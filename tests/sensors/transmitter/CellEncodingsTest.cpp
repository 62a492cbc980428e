/*
 * Encodes a typed value into the byte or bit field a transmitter cell stores and decodes it back
 * to what the window shows; the shown value may differ from the typed one by rounding, clamping or
 * wrapping.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/sensors/transmitter/CellEncodings.h"

using namespace ventora::transmitter;

namespace {

// typed is entered, byte is stored, shown is decoded. 80 stores as 180 and reads back as 81. 200
// is clamped to 255, the same byte as 198, so it shows 198.
struct Baseline {
    const char* name;
    float typed;
    float byte;
    int shown;
};
// clang-format off
const Baseline kBaselines[] = {
    {"Zero",            0,    128, 0},
    {"Ten",             10,   135, 10},
    {"MinusTen",        -10,  122, -10},
    {"EightyRoundsUp",  80,   180, 81},
    {"Top",             198,  255, 198},
    {"AllowedMaximum",  200,  255, 198},
    {"Bottom",          -200, 0,   -200},
};
// clang-format on

class BaselineTest : public ::testing::TestWithParam<Baseline> {};

TEST_P(BaselineTest, StoredUpShownDown) {
    const Baseline& b = GetParam();
    // Exact float comparison holds because every stored byte is a whole number.
    EXPECT_EQ(BaselineByte(b.typed), b.byte);
    EXPECT_EQ(BaselineValue(b.byte), b.shown);
}

INSTANTIATE_TEST_SUITE_P(Encodings, BaselineTest, ::testing::ValuesIn(kBaselines),
                         [](const auto& info) { return std::string(info.param.name); });

// The table shows the sign in bit 7 of the byte: 50 stores 64, while -20 stores 153 (0x80 | 25).
// ±100 tops out at 127 and 255, and beyond that the byte is clamped but keeps its sign.
struct Level {
    const char* name;
    float typed;
    float byte;
    const char* shown;
};
// clang-format off
const Level kLevels[] = {
    {"Zero",           0,    0,   "0"},
    {"Fifty",          50,   64,  "50"},
    {"MinusTwenty",    -20,  153, "-20"},
    {"Hundred",        100,  127, "100"},
    {"MinusHundred",   -100, 255, "-100"},
    {"BeyondHundredKeepsItsSign", 150, 127, "100"},
    {"BeyondMinusHundred", -150, 255, "-100"},
};
// clang-format on

class LevelTest : public ::testing::TestWithParam<Level> {};

TEST_P(LevelTest, MagnitudeAndSign) {
    const Level& l = GetParam();
    EXPECT_EQ(LevelByte(l.typed), l.byte);
    EXPECT_EQ(LevelText(l.byte).toStdString(), l.shown);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LevelTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// The field is an exponent, and the cases show seconds as 2 to the power field + 1: 0 gives 2, 2
// gives 8, 3 gives 16, 7 gives 256. Typed 10 lands on 8 and 12 on 16; 512 wraps to field 0.
struct Integration {
    const char* name;
    float typed;
    int field;
    int shown;
};
// clang-format off
const Integration kIntegrations[] = {
    {"Two",          2,   0, 2},
    {"TenShownAsEight", 10, 2, 8},
    {"TwelveShownAsSixteen", 12, 3, 16},
    {"Top",          256, 7, 256},
    {"BeyondTopWraps", 512, 0, 2},
};
// clang-format on

class IntegrationTest : public ::testing::TestWithParam<Integration> {};

TEST_P(IntegrationTest, PowersOfTwo) {
    const Integration& i = GetParam();
    EXPECT_EQ(IntegrationField(i.typed), i.field);
    EXPECT_EQ(IntegrationSeconds(static_cast<float>(i.field)), i.shown);
}

INSTANTIATE_TEST_SUITE_P(Encodings, IntegrationTest, ::testing::ValuesIn(kIntegrations),
                         [](const auto& info) { return std::string(info.param.name); });

// Bit 7 is the unit flag and the low seven bits hold the time: 200 without the flag keeps 200 &
// 0x7F = 72, and 10 with the flag gives 0x80 | 10 = 138.
TEST(TimeByteTest, SevenBitsAndTheUnit) {
    EXPECT_EQ(TimeByte(200, false), 72.0f);
    EXPECT_EQ(TimeByte(10, true), 138.0f);
}

// 40000 is 0x9C40: the high byte keeps 0x9C & 0x7F = 28, the low byte is 64. PointRaw drops bit 7,
// so (0x81, 144) gives 256 + 144 = 400. KeepFlag takes bit 7 from its first argument and the rest
// from its second, so 0x85 passed second loses its flag.
TEST(PointWordTest, FifteenBitsWithoutTheFlag) {
    const Word w = PointWord(40000);
    EXPECT_EQ(w.high, static_cast<float>((40000 >> 8) & 0x7F));
    EXPECT_EQ(w.low, static_cast<float>(40000 & 0xFF));
    EXPECT_EQ(PointRaw(0x80 | 1, 144), 400.0f);
    EXPECT_EQ(KeepFlag(0x80 | 3, 5), static_cast<float>(0x85));
    EXPECT_EQ(KeepFlag(3, 0x85), 5.0f);
}

}  // namespace
