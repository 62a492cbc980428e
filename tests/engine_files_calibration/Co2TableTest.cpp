/*
 * Tests how a CO2 model's five coefficients become a 17-point table of 16-bit words in the EEPROM
 * image, and how counts, table values and the target and sample words convert through that table.
 * Table point i sits at count 4096·i, so point 15 at 61440 marks zero concentration and point 16
 * at 65536 continues past it. Platform 5 keeps its tables from cell 0, while configuration bytes
 * 0xDD and 0xD6 keep them 308 cells further on. The line tests read a missing table from a
 * simulated device.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/VbError.h"
#include "ventora/engine/Co2Table.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// Reads the big-endian word whose high byte is EEPROM cell high; the cells hold byte values as
// floats, so 0x13 and 0xEC give 19·256 + 236 = 5100.
int eeWord(int high) {
    return static_cast<int>(EEImage[static_cast<size_t>(high)]) * 256 +
           static_cast<int>(EEImage[static_cast<size_t>(high + 1)]);
}

// A platform-5 device whose product definition is already loaded, so the
// tables below are the ones the tests put into the image.
void platform5() {
    setRAM(65, 0xE0);
    DefinitionConfig = 0xE0;
}

// Table 1 of platform 5: 6500 at count 0 falling by 100 a point, 5000 at
// count 61440 and 4900 at 65536.
void linearTable() {
    // Point i goes to cells 34 + 2i and 35 + 2i, so point 14 (5100) sits at 62..63 and point 16
    // (4900) ends at cell 67.
    for (int i = 0; i < TablePoints; ++i) setEEWord(34 + 2 * i, 6500 - 100 * i);
}

// e^(B·x) alone: its table point 14 lands between 100 and 101 ppm.
const Co2Model kSteepModel{1.0f, -0.00066027f, 0.0f, 0.0f, 0.0f};

class Co2TableTest : public FrameTest {};

TEST_F(Co2TableTest, ModelWithoutCoefficientsBuildsNoTable) {
    platform5();
    // An all-zero model yields no points, and BuildCO2Table then reports false without writing
    // into table 0, whose 34 cells the loop checks.
    EXPECT_FALSE(ComputeCO2Table(Co2Model{}, 2000).has_value());
    EXPECT_FALSE(BuildCO2Table(0, 0, 0, 0, 0.5f, 0.5f, 2000));
    for (int a = 0; a < 34; ++a) EXPECT_EQ(EEImage[static_cast<size_t>(a)], 0.0f);
}

// A model flat near its top makes ComputeCO2Table throw VbError, while BuildCO2Table, given the
// same coefficients one by one after the table number, turns that into false.
TEST_F(Co2TableTest, ModelFlatAtTheTopOfItsRangeFails) {
    platform5();
    const Co2Model flat{0.3f, 0.0f, 0.2f, 0.1f, 0.1f};
    EXPECT_THROW(ComputeCO2Table(flat, 2000), VbError);
    EXPECT_FALSE(BuildCO2Table(0, flat.A, flat.B, flat.C, flat.D, flat.E, 2000));
}

// The expected points were computed apart from the program, from the model
// and the bisection with 32-bit floats (a short script, double precision).
TEST_F(Co2TableTest, TableRunsFromTheTopOfTheRangeToZeroAndOnPastIt) {
    // Point 0 is the table value at the model's upper limit Tmax, here 2000, and point 15 is 5000
    // at zero concentration. Point 16 repeats the last step: 5000 − (5060 − 5000) = 4940.
    const Co2Model model{0.115081f, -0.00185441f, 0.42264f, 0.114645f, 0.2415f};
    const auto points = ComputeCO2Table(model, 2000);
    ASSERT_TRUE(points.has_value());
    const Co2TablePoints expected{7000, 6751, 6524, 6319, 6133, 5966, 5818, 5685, 5566,
                                  5459, 5363, 5277, 5198, 5126, 5060, 5000, 4940};
    EXPECT_EQ(*points, expected);
}

TEST_F(Co2TableTest, PointSixteenExtendsTheLastSegment) {
    // With Tmax 5000 the steep model starts at 10000 and its last segment falls by 100, so point
    // 16 is 5000 − 100 = 4900.
    const auto points = ComputeCO2Table(kSteepModel, 5000);
    ASSERT_TRUE(points.has_value());
    const Co2TablePoints expected{10000, 8471, 7726, 7229, 6855, 6556, 6306, 6091, 5904,
                                  5736,  5586, 5449, 5324, 5208, 5100, 5000, 4900};
    EXPECT_EQ(*points, expected);
}

TEST_F(Co2TableTest, BuiltTablesGoWhereThePlatformKeepsThem) {
    struct Case {
        int configByte;
        int firstCell;  // of table 2, or -1 when nothing is stored
    };
    // The cell of table 2 depends on the configuration byte: 2·34 = 68 on 0xE0, the same 68
    // shifted by 308 on 0xDD and 0xD6, and no table at all on 0xB8, where BuildCO2Table still
    // returns true.
    for (const Case c :
         {Case{0xE0, 68}, Case{0xDD, 308 + 68}, Case{0xD6, 308 + 68}, Case{0xB8, -1}}) {
        // Clearing the images between cases keeps a table left by an earlier configuration byte
        // from passing a later check.
        ClearImages(30);
        setRAM(65, static_cast<float>(c.configByte));
        DefinitionConfig = static_cast<uint8_t>(c.configByte);
        SCOPED_TRACE(c.configByte);
        EXPECT_TRUE(BuildCO2Table(2, kSteepModel.A, kSteepModel.B, 0, 0, 0, 5000));
        if (c.firstCell < 0) {
            for (int a = 0; a < 1024; ++a) ASSERT_EQ(EEImage[static_cast<size_t>(a)], 0.0f);
            continue;
        }
        // Offsets 28, 30 and 32 hold points 14, 15 and 16, the last three of the 17 words.
        EXPECT_EQ(eeWord(c.firstCell + 28), 5100);
        EXPECT_EQ(eeWord(c.firstCell + 30), 5000);
        EXPECT_EQ(eeWord(c.firstCell + 32), 4900);
        // Building writes the words without marking them valid, so EEValid of the table's first
        // cell stays false.
        EXPECT_FALSE(EEValid[static_cast<size_t>(c.firstCell)]);
    }
}

// ValueToCount scans the segments from point 0 and interpolates in the first whose end values
// bracket the value. 5050 lies half way from 5100 (count 57344) to 5000 (61440), giving 59392. A
// value outside 6500..4900 matches no segment and gives 65535.
TEST_F(Co2TableTest, ValueToCountInterpolatesTheFirstBracketingSegment) {
    platform5();
    linearTable();
    struct Case {
        float value;
        float count;
    };
    const Case table[] = {
        {6500, 0},      // point 0
        {6400, 4096},   // a point: segment ends count as inside
        {5050, 59392},  // half way along segment 14
        {5000, 61440},  // point 15, zero concentration
        {4900, 65536},  // point 16
        {7000, 65535},  // no segment brackets it
        {4000, 65535},
    };
    for (const Case& c : table) EXPECT_EQ(ValueToCount(1, c.value), c.count) << c.value;
}

TEST_F(Co2TableTest, TableOfEqualPointsGivesCountZero) {
    platform5();
    for (int i = 0; i < TablePoints; ++i) setEEWord(34 + 2 * i, 5000);
    // With all points equal, the first segment already brackets 5000, and the result is that
    // segment's start count, 0.
    EXPECT_EQ(ValueToCount(1, 5000), 0.0f);
}

TEST_F(Co2TableTest, CountToValueInterpolatesAndLimits) {
    platform5();
    linearTable();
    struct Case {
        float count;
        float value;
    };
    const Case table[] = {
        {0, 6500},     {2048, 6450}, {61440, 5000}, {65536, 4900}, {70000, 0},  // no segment
        {-4096, 6600},  // extrapolated along segment 0
    };
    // CountToValue interpolates between the points around the count: 2048 is half way from 6500 to
    // 6400, giving 6450. A count past 65536 gives 0, and a negative count continues segment 0
    // backwards, so −4096 gives 6600.
    for (const Case& c : table) EXPECT_EQ(CountToValue(1, c.count), c.value) << c.count;

    // With points falling from 160 to 0, count −8192 lies two segments before point 0: 160 + 2·10
    // = 180.
    for (int i = 0; i < TablePoints; ++i) setEEWord(34 + 2 * i, 10 * (16 - i));
    EXPECT_EQ(CountToValue(1, -8192), 180.0f);
    // With points rising from 0, the same count extrapolates to 0 − 20 = −20.
    for (int i = 0; i < TablePoints; ++i) setEEWord(34 + 2 * i, 10 * i);
    EXPECT_EQ(CountToValue(1, -8192), 0.0f) << "below 0 is limited to 0";
}

TEST_F(Co2TableTest, TargetWordKeepsItsValueUnderAnotherGain) {
    platform5();
    linearTable();
    setRAM(138, 0x08);  // gain word of channel 1: 2048, factor 1
    setRAM(139, 0x00);
    setRAM(216, 59392 >> 8);
    setRAM(217, 59392 & 0xFF);
    // Under factor 1 the target word 59392 reads straight through table 1 as 5050.
    EXPECT_EQ(TargetWordValue(0), 5050.0f);

    setRAM(138, 0x10);  // factor 2
    // SetTargetWordValue keeps the value, not the word. Under factor 1, 5050 is 2048 counts below
    // zero (61440). Under factor 2 the word holds half that distance, 61440 − 1024 = 60416, and it
    // still reads back as 5050.
    SetTargetWordValue(0, 5050);
    EXPECT_EQ(RAMImage[216] * 256 + RAMImage[217], 60416.0f);
    EXPECT_EQ(TargetWordValue(0), 5050.0f);
}

TEST_F(Co2TableTest, Platform5TargetWordWithoutGainIsLeftAlone) {
    platform5();
    linearTable();
    setRAM(138, 0);
    setRAM(139, 0);
    setRAM(216, 0x12);
    setRAM(217, 0x34);
    // With a zero gain word nothing is written, and both cells keep 0x12 and 0x34.
    SetTargetWordValue(0, 5050);
    EXPECT_EQ(RAMImage[216], 0x12);
    EXPECT_EQ(RAMImage[217], 0x34);
}

// Platform 6: gas channel 0 is code 11 on table 4 (EEPROM 444..477).
void platform6Table() {
    // Configuration byte 0xDD places table 4 at 308 + 4·34 = 444.
    setRAM(65, 0xDD);
    for (int i = 0; i < TablePoints; ++i) setEEWord(444 + 2 * i, 6500 - 100 * i);
}

TEST_F(Co2TableTest, Platform6WordsUnderGainFactorTwoRoundTrip) {
    platform6Table();
    setEE(164, 0);
    setEE(165, 0x02);     // gain factor 2
    setEEWord(46, 2048);  // zero word of code 11: factor 1

    setEEWord(38, 60416);  // target word: (61440 − 60416)·2 below zero
    EXPECT_EQ(TargetWordValue(0), 5050.0f);
    // Writing 5100 targets point 14's count 57344, which is 4096 below zero. Under factor 2 the
    // stored distance is 2048, so the word becomes 61440 − 2048 = 59392.
    SetTargetWordValue(0, 5100);
    EXPECT_EQ(eeWord(38), 59392);

    // The sample word at cells 36 and 37 converts the same way: 5050 is 2048 counts below zero,
    // stored as 1024 under factor 2, giving 60416.
    SetSampleWordValue(0, 5050);
    EXPECT_EQ(eeWord(36), 60416);
    EXPECT_EQ(SampleWordValue(0, false), 5050.0f);
}

TEST_F(Co2TableTest, Platform61WithoutGainFactorKeepsItsTargetWord) {
    setRAM(65, 0xD6);  // platform 61, a configuration without a gain factor
    for (int i = 0; i < TablePoints; ++i) setEEWord(444 + 2 * i, 6500 - 100 * i);
    // On this configuration the target word is looked for at cells 58 and 59; both must keep their
    // bytes after the write.
    setEEWord(58, 0x1234);
    SetTargetWordValue(0, 5050);
    EXPECT_EQ(eeWord(58), 0x1234);
}

class Co2TableLineTest : public VirtualLineTest {};

// Only point 3 of table 4 is written into the simulated device, at cells 450 and 451, where
// 0x19·256 + 0x64 = 6500. Asking for that point makes GetTablePoint read the whole 34-byte table.
TEST_F(Co2TableLineTest, MissingTableIsReadOnceAsItsBlock) {
    auto& line = startDevice(Platform6);
    const std::vector<uint8_t> table{0x19, 0x64};
    line.state().writeEeprom(444 + 6, table);
    setRAM(65, 0xDD);
    EXPECT_EQ(GetTablePoint(4, 3), 6500.0f);
    const size_t reads = requests().size();
    EXPECT_EQ(reads, 6u) << "34 bytes in requests of at most 6";
    EXPECT_TRUE(EEValid[477]);
    // Once read, the table's cells are valid, so a second point of the same table comes from the
    // image without new requests.
    GetTablePoint(4, 9);
    EXPECT_EQ(requests().size(), reads);
}

TEST_F(Co2TableLineTest, TargetWordThatCannotBeReadReportsWhy) {
    startDevice(Platform6);
    // A silent port answers no request, so TargetWordValue gives 0 and leaves the reason in
    // StatusText.
    port().setSilent(true);
    setRAM(65, 0xDD);
    EXPECT_EQ(TargetWordValue(0), 0.0f);
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
}

}  // namespace
