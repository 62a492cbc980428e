/*
 * Tests the CO and humidity formulas directly, with no device. It covers the heater setting for a
 * resistance, the count and resistance round trip, storedPoint, compute for zero, factor and
 * table, and the humidity table entries. The legacy build rejects a compensation factor of 331
 * that the current build accepts.
 */
#include <gtest/gtest.h>

#include "CalibrationTest.h"
#include "common/VbMath.h"
#include "trimkit/COCircuit.h"
#include "trimkit/COZeroSpanCalibration.h"
#include "trimkit/HumidityCalibration.h"

namespace TRIMKIT_NS::test {
namespace {

using Inputs = COZeroSpanCalibration::Inputs;

// Inputs that pass every check (found by working the formulas through).
Inputs goodInputs() {
    Inputs in;
    in.SG = 100;
    in.Osg = 19000;
    in.AHsg = 10;
    in.Odry = 45250;
    in.AHdry = 0;
    in.Onorm = 39000;
    in.AHnorm = 10;
    in.Owet = 38500;
    in.AHwet = 20;
    in.Ozero = 39000;
    in.AHzero = 10;
    return in;
}

TEST(COCircuit, HeaterSettingOfThirtyOhmsIs11034) {
    EXPECT_NEAR(COCircuit::heaterSetting(30), 11033.9, 0.1);
    // 11033.9 rounds to 11034 through CLng.
    EXPECT_EQ(vb::CLng(COCircuit::heaterSetting(30)), 11034);
}

TEST(COCircuit, CountAndResistanceAreInverse) {
    EXPECT_NEAR(COCircuit::count(COCircuit::resistance(30000)), 30000, 0.01);
}

TEST(COZeroSpanCalibration, StoredPointKeepsNegativesAsComplementTo65535) {
    // -1.4 is stored as 65535 - 1.4 = 65533.6, which CLng rounds to 65534. 20000, and any value
    // when the second argument is 0, give 15000.
    EXPECT_EQ(vb::CLng(COZeroSpanCalibration::storedPoint(-1.4, 4096)), 65534);
    EXPECT_EQ(COZeroSpanCalibration::storedPoint(20000, 4096), 15000);
    EXPECT_EQ(COZeroSpanCalibration::storedPoint(12, 0), 15000);
    EXPECT_EQ(COZeroSpanCalibration::storedPoint(600, 4096), 600);
}

TEST(COZeroSpanCalibration, ComputesZeroFactorAndTable) {
    const auto r = COZeroSpanCalibration::compute(goodInputs());
    EXPECT_EQ(r.zero, 2983);
    EXPECT_EQ(r.compensation, 2439);
    EXPECT_EQ(r.table[0], 15000);
    // Points 8 to 14 must lie between 20 and 800, the range whose failure
    // ZeroSpanThatFailsAnyCheckSendsNothing reports as 1014.
    for (int i = 8; i <= 14; ++i) {
        EXPECT_GE(r.table[static_cast<size_t>(i)], 20);
        EXPECT_LE(r.table[static_cast<size_t>(i)], 800);
    }
    // Point 16 is negative and so is stored near 65535.
    EXPECT_GT(r.table[16], 65000);  // a negative point
}

TEST(COZeroSpanCalibration, InputsOutOfRangeAre1011) {
    const auto with = [](auto change) {
        Inputs in = goodInputs();
        change(in);
        return in;
    };
    // AHwet 0.2, SG 9, an Ozero of -32767 and Owet 63001 each fail with 1011 on their own; AHdry 0
    // does not.
    EXPECT_VB_ERROR(COZeroSpanCalibration::compute(with([](Inputs& i) { i.AHwet = 0.2; })), 1011);
    EXPECT_VB_ERROR(COZeroSpanCalibration::compute(with([](Inputs& i) { i.SG = 9; })), 1011);
    EXPECT_VB_ERROR(COZeroSpanCalibration::compute(with([](Inputs& i) { i.Ozero = -32767; })),
                    1011);
    EXPECT_VB_ERROR(COZeroSpanCalibration::compute(with([](Inputs& i) { i.Owet = 63001; })), 1011);
    EXPECT_NO_THROW(COZeroSpanCalibration::compute(with([](Inputs& i) { i.AHdry = 0; })));
}

TEST(COZeroSpanCalibration, CompensationFactorOf331PassesOnlyTheCurrentBuild) {
    Inputs in;
    in.SG = 30;
    in.Osg = 12250;
    in.AHsg = 10;
    in.Odry = 55500;
    in.AHdry = 0;
    in.Onorm = 16500;
    in.AHnorm = 10;
    in.Owet = 13500;
    in.AHwet = 20;
    in.Ozero = 15000;
    in.AHzero = 10;
    // The legacy build fails with 1013, and its message starts with the factor 331.00917 and ends
    // with the minimum of 400. The current build returns the factor.
    if (VENTORA_IS_LEGACY_BUILD) {
        try {
            COZeroSpanCalibration::compute(in);
            ADD_FAILURE() << "accepted";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 1013);
            EXPECT_TRUE(
                e.text().startsWith("AH comp factor is to high or to low , (AHv = 331.00917"))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith(", Min = 400"));
        }
    } else {
        EXPECT_EQ(COZeroSpanCalibration::compute(in).compensation, 331);
    }
}

TEST(HumidityCalibration, EntriesOfZeroOffset08AndSlope30) {
    // Zero up to point 1, then 300 at point 2, rising 860 a point and capped at 10000 from point
    // 14.
    const float expected[17] = {0,    0,    300,  1160, 2020, 2880,  3740,  4600, 5460,
                                6320, 7180, 8040, 8900, 9760, 10000, 10000, 10000};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(HumidityCalibration::entry(i, 0.8f, 30), expected[i]) << i;
}

}  // namespace
}  // namespace TRIMKIT_NS::test
