/*
 * Tests VavDefaults. GetInitSetVAV writes the default VAV cells into the EEPROM image for the two
 * VAV configurations and refuses any other configuration byte. testWrite plans a VAV test write
 * (cells to clear, baseline cell and byte, shown percent), and applyToImage applies that plan.
 * ClearImages(30) before and after each case keeps the image tests independent.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/engine/MemoryImages.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

using namespace ventora;
using namespace ventora::transmitter;

namespace {

TEST(VavDefaultsTable, CarriesTheVavCellsOfAFullRangePanel) {
    // Baseline 0 % (byte 128) on the VAV output, minimum byte 128, span word
    // 5200 with the slope flag: maximum 100 and minimum 0.
    for (const auto& [config, baseline] :
         {std::pair{ConfigVavOnOut1, 139}, std::pair{ConfigVavOnOut2, 142}}) {
        ClearImages(30);
        ASSERT_TRUE(VavDefaults::GetInitSetVAV(config));
        EXPECT_EQ(EEImage[baseline], 128);
        EXPECT_EQ(EEImage[148], 128);
        EXPECT_EQ(EEImage[124], 148);
        // 148 without its 0x80 flag is 20, and 20 * 256 + 80 is the span word 5200.
        EXPECT_EQ(EEImage[125], 80);
    }
}

TEST(VavDefaultsTable, GivesTheSetPointsAbovePlus5000) {
    ClearImages(30);
    VavDefaults::GetInitSetVAV(ConfigVavOnOut1);
    // Out 1 keeps its set point in bytes 6 and 7, Out 2 in bytes 0 and 1. Both defaults sit above
    // the 5000 zero, 7200 by 2200 and 5800 by 800.
    EXPECT_EQ(EEImage[6] * 256 + EEImage[7], 7200);
    EXPECT_EQ(EEImage[18] * 256 + EEImage[19], 5800);
    ClearImages(30);
    VavDefaults::GetInitSetVAV(ConfigVavOnOut2);
    EXPECT_EQ(EEImage[0] * 256 + EEImage[1], 7200);
    EXPECT_EQ(EEImage[18] * 256 + EEImage[19], 5800);
}

TEST(VavDefaultsTable, WritesOnlyItsOwnCells) {
    ClearImages(30);
    // Fills the image with 77 so any byte the defaults leave alone still reads 77 afterwards.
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
    // A configuration byte that is neither VAV form returns false before writing anything.
    EXPECT_FALSE(VavDefaults::GetInitSetVAV(0x22));
    for (int a = 0; a < 200; ++a) ASSERT_EQ(EEImage[a], 77) << a;
    ClearImages(30);
}

struct TestWriteCase {
    const char* name;
    uint8_t config;
    float percent;
    // first is firstAddress. cleared1 and cleared2 are the routing cells set to 0, cell and byte
    // are the baseline cell and its value, and shown is the percent that byte stands for.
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
    // Presets 138..143 to 99. After the apply, a 99 marks an untouched cell, 0 a cleared one, and
    // the baseline byte the written cell.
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

// The baseline byte runs from 128 at 0 % to 192 at 100 %. Asking for 33 % gives byte 150, which
// reads back as 34 %, so shown reflects the byte, not the request.
INSTANTIATE_TEST_SUITE_P(
    Vav, VavTestWrite,
    ::testing::Values(
        TestWriteCase{"Out1Max100", ConfigVavOnOut1, 100, 138, 138, 140, 139, 192, 100},
        TestWriteCase{"Out1At33ShowsTheByte", ConfigVavOnOut1, 33, 138, 138, 140, 139, 150, 34},
        TestWriteCase{"Out2At0", ConfigVavOnOut2, 0, 140, 141, 143, 142, 128, 0},
        TestWriteCase{"Out2At33", ConfigVavOnOut2, 33, 140, 141, 143, 142, 150, 34}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VavTestWriteRefused, WithoutABaselineCellNothingIsPlanned) {
    // Configuration bytes without a baseline cell, such as 0x22 and 0xD8, yield no plan.
    EXPECT_FALSE(VavDefaults::testWrite(0x22, 50).has_value());
    EXPECT_FALSE(VavDefaults::testWrite(0xD8, 50).has_value());
    EXPECT_FALSE(VavDefaults::baselineCell(0x00).has_value());
}

TEST(VavTestWriteLimits, KeepThePercentWithinTheOutput) {
    // 150 % is cut to the 100 % byte, 192, and -50 % shows as 0.
    EXPECT_EQ(VavDefaults::testWrite(ConfigVavOnOut1, 150)->baselineByte, 192);
    EXPECT_EQ(VavDefaults::testWrite(ConfigVavOnOut1, -50)->shown, 0);
}

}  // namespace
