#include <gtest/gtest.h>

#include <string>

#include "ventora/frame/MemoryImages.h"
#include "ventora/sensors/transmitter/model/CellEncodings.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

using namespace ventora;
using namespace ventora::transmitter;

namespace {

struct LimitCase {
    const char* name;
    float maximum, minimum;
    int baselineByte, minimumByte, spanHigh, spanLow;
    float shownMaximum, shownMinimum;
};

class VavLimitCells : public ::testing::TestWithParam<LimitCase> {};

TEST_P(VavLimitCells, GiveTheBytesAndShowBack) {
    const LimitCase& c = GetParam();
    const VavDefaults::LimitCells cells = VavDefaults::limitCells({c.maximum, c.minimum});
    EXPECT_EQ(cells.baselineByte, c.baselineByte);
    EXPECT_EQ(cells.minimumByte, c.minimumByte);
    EXPECT_EQ(cells.spanHigh, c.spanHigh);
    EXPECT_EQ(cells.spanLow, c.spanLow);
    const VavDefaults::Limits shown =
        VavDefaults::shownLimits(cells.baselineByte, cells.minimumByte);
    EXPECT_EQ(shown.maximum, c.shownMaximum);
    EXPECT_EQ(shown.minimum, c.shownMinimum);
}

INSTANTIATE_TEST_SUITE_P(
    Vav, VavLimitCells,
    ::testing::Values(LimitCase{"FullRangeIsTheDefault", 100, 0, 128, 128, 148, 80, 100, 0},
                      LimitCase{"Max80Min20", 80, 20, 116, 154, 148, 213, 81, 21},
                      // Limited before storing: no byte reaches 256, no span divides by 0.
                      LimitCase{"MinimumAboveMaximumIsCutToTheMaximum", 20, 80, 77, 192, 255, 255,
                                20, 20},
                      LimitCase{"EqualLimitsKeepTheLargestSpan", 50, 50, 96, 192, 255, 255, 50, 50},
                      LimitCase{"MaximumAbove100IsCut", 150, 0, 128, 128, 148, 80, 100, 0},
                      LimitCase{"NegativeMinimumIsCut", 100, -300, 128, 128, 148, 80, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VavDefaultsTable, CarriesTheVavCellsOfAFullRangePanel) {
    // The table's VAV output is at full range: what a panel of 100 / 0 stores.
    const VavDefaults::LimitCells full = VavDefaults::limitCells({100, 0});
    for (const auto& [config, baseline] :
         {std::pair{ConfigVavOnOut1, 139}, std::pair{ConfigVavOnOut2, 142}}) {
        ClearImages(30);
        ASSERT_TRUE(VavDefaults::GetInitSetVAV(config));
        EXPECT_EQ(EEImage[baseline], full.baselineByte);
        EXPECT_EQ(EEImage[148], full.minimumByte);
        EXPECT_EQ(EEImage[124], full.spanHigh);
        EXPECT_EQ(EEImage[125], full.spanLow);
    }
}

TEST(VavDefaultsTable, GivesTheSetPointsAbovePlus5000) {
    ClearImages(30);
    VavDefaults::GetInitSetVAV(ConfigVavOnOut1);
    EXPECT_EQ(EEImage[6] * 256 + EEImage[7], 7200);
    EXPECT_EQ(EEImage[18] * 256 + EEImage[19], 5800);
    ClearImages(30);
    VavDefaults::GetInitSetVAV(ConfigVavOnOut2);
    EXPECT_EQ(EEImage[0] * 256 + EEImage[1], 7200);
    EXPECT_EQ(EEImage[18] * 256 + EEImage[19], 5800);
}

TEST(VavDefaultsTable, WritesOnlyItsOwnCells) {
    ClearImages(30);
    EEImage.fill(77);
    VavDefaults::GetInitSetVAV(ConfigVavOnOut2);
    for (const int untouched : {32, 105, 150, 173}) EXPECT_EQ(EEImage[untouched], 77) << untouched;
    for (int a = 24; a <= 31; ++a) EXPECT_EQ(EEImage[a], 0) << a;
    EXPECT_EQ(EEImage[126], 1);
    EXPECT_EQ(EEImage[138], 16);
    EXPECT_EQ(EEImage[143], 128);
    ClearImages(30);
}

TEST(VavDefaultsTable, AnotherFirmwareWritesNothing) {
    ClearImages(30);
    EEImage.fill(77);
    EXPECT_FALSE(VavDefaults::GetInitSetVAV(0x22));
    for (int a = 0; a < 200; ++a) ASSERT_EQ(EEImage[a], 77) << a;
    ClearImages(30);
}

struct TestWriteCase {
    const char* name;
    uint8_t config;
    float percent;
    int first, cleared1, cleared2, cell, byte, shown;
};

class VavTestWrite : public ::testing::TestWithParam<TestWriteCase> {};

TEST_P(VavTestWrite, ClearsTheRoutingAndSetsTheBaseline) {
    const TestWriteCase& c = GetParam();
    const auto w = VavDefaults::testWrite(c.config, c.percent);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->firstAddress, c.first);
    EXPECT_EQ(w->clearedFirst, c.cleared1);
    EXPECT_EQ(w->clearedSecond, c.cleared2);
    EXPECT_EQ(w->baselineCell, c.cell);
    EXPECT_EQ(w->baselineByte, c.byte);
    EXPECT_EQ(w->shown, c.shown);

    ClearImages(30);
    for (int a = 138; a <= 143; ++a) EEImage[a] = 99;
    VavDefaults::applyToImage(*w);
    for (int a = 138; a <= 143; ++a) {
        const float expected = a == c.cleared1 || a == c.cleared2 ? 0.0f
                               : a == c.cell                      ? float(c.byte)
                                                                  : 99.0f;
        EXPECT_EQ(EEImage[a], expected) << a;
    }
    ClearImages(30);
}

INSTANTIATE_TEST_SUITE_P(
    Vav, VavTestWrite,
    ::testing::Values(
        TestWriteCase{"Out1Max100", ConfigVavOnOut1, 100, 138, 138, 140, 139, 192, 100},
        TestWriteCase{"Out1At33ShowsTheByte", ConfigVavOnOut1, 33, 138, 138, 140, 139, 150, 34},
        TestWriteCase{"Out2At0", ConfigVavOnOut2, 0, 140, 141, 143, 142, 128, 0},
        TestWriteCase{"Out2At33", ConfigVavOnOut2, 33, 140, 141, 143, 142, 150, 34}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VavTestWriteRefused, WithoutABaselineCellNothingIsPlanned) {
    EXPECT_FALSE(VavDefaults::testWrite(0x22, 50).has_value());
    EXPECT_FALSE(VavDefaults::baselineCell(0x00).has_value());
}

struct ByteCase {
    const char* name;
    float value;
    int byte;
};

class BaselineBytes : public ::testing::TestWithParam<ByteCase> {};
TEST_P(BaselineBytes, RoundUpAndStayInTheCell) {
    EXPECT_EQ(CellEncodings::BaselineByte(GetParam().value), GetParam().byte);
}
INSTANTIATE_TEST_SUITE_P(
    Encodings, BaselineBytes,
    ::testing::Values(ByteCase{"Zero", 0, 128}, ByteCase{"Ten", 10, 135},
                      ByteCase{"MinusTen", -10, 122}, ByteCase{"Eighty", 80, 180},
                      ByteCase{"Top198", 198, 255}, ByteCase{"Above198IsCutTo255", 199, 255},
                      ByteCase{"Above200IsCut", 250, 255}, ByteCase{"BelowMinus200IsCut", -250, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class LevelBytes : public ::testing::TestWithParam<ByteCase> {};
TEST_P(LevelBytes, KeepTheSignInBit7) {
    EXPECT_EQ(CellEncodings::LevelByte(GetParam().value), GetParam().byte);
}
INSTANTIATE_TEST_SUITE_P(Encodings, LevelBytes,
                         ::testing::Values(ByteCase{"Zero", 0, 0},
                                           ByteCase{"HalfRoundsToEven", 50, 64},
                                           ByteCase{"NegativeHalf", -50, 192},
                                           ByteCase{"Full", 100, 127},
                                           ByteCase{"Above100IsCut", 150, 127},
                                           ByteCase{"BelowMinus100IsCut", -150, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointWords, KeepTheFlagOfTheOldHighByte) {
    EXPECT_EQ(CellEncodings::PointHighByte(0x80, 0x1234), 0x92);
    EXPECT_EQ(CellEncodings::PointHighByte(0x7F, 0x9234), 0x12);
    EXPECT_EQ(CellEncodings::PointLowByte(0x1234), 0x34);
    EXPECT_EQ(CellEncodings::BaselineShown(180), 81);
}

}  // namespace
