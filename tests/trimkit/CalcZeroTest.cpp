#include <gtest/gtest.h>

#include "CalibrationTest.h"
#include "trimkit/CO2Calibration.h"

namespace TRIMKIT_NS::test {
namespace {

struct ZeroCase {
    const char* name;
    float N1;
    float startZero;
    float wanted;
    float zero;  // found
    int passes;  // yields: one per pass of the search
};

class CalcZeroSearch : public ::testing::TestWithParam<ZeroCase> {
protected:
    VirtualClock clock;
    ScopedClock scoped{clock};
    voCalProcedure procedure;
};

TEST_P(CalcZeroSearch, FindsTheZeroOfTheWantedCount) {
    const ZeroCase& c = GetParam();
    float zero = c.startZero;
    procedure.CalcZero(c.N1, 0, 0, c.wanted, 2048, zero);
    EXPECT_EQ(zero, c.zero);
    EXPECT_EQ(clock.yieldCount(), c.passes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CalcZero, CalcZeroSearch, ::testing::Values(
    //       name                     N1     start wanted found             passes
    ZeroCase{"HalvesTheStepToTheEnd", 30000, 0,    61440, 4194.3037109375f, 52},  // down to 2^-39
    ZeroCase{"MeetsTheCountEarly",    30720, 0,    61440, 4096,             3},   // 6144, then 4096
    ZeroCase{"StartMeetsTheCount",    30720, 4096, 61440, 4096,             1}),
    [](const ::testing::TestParamInfo<ZeroCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(CalcZero, SearchThatCannotMeetTheCountRaises1012) {
    VirtualClock clock;
    ScopedClock scoped(clock);
    voCalProcedure procedure;
    // No signal: every zero gives count 0, and the search runs up to 10240.
    float zero = 0;
    EXPECT_VB_ERROR(procedure.CalcZero(0, 0, 0, 61440, 2048, zero), 1012);
    EXPECT_EQ(zero, 10240);
    // The zero needed (12582.9) lies beyond the 8192 the search can move.
    zero = 0;
    EXPECT_VB_ERROR(procedure.CalcZero(10000, 0, 0, 61440, 2048, zero), 1012);
}

TEST(CalcZero, TemperatureFactorDoublesTheDistanceFromNoCO2) {
    EXPECT_EQ(CO2Calibration::countOf(28672, 0, 0, 2048, 4096), 57344);
    EXPECT_EQ(CO2Calibration::countOf(28672, 256, 256, 2048, 4096), 53248);  // DT * Ts / 65536 = 1
}

TEST(CO2Calibration, PressureFactorIsNearOneAt1012) {
    EXPECT_EQ(CO2Calibration::pressureCorrected(1000, 1012), 999.3864f);
    EXPECT_EQ(CO2Calibration::pressureCorrected(1000, 0), 0.0f);
}

}  // namespace
}  // namespace TRIMKIT_NS::test
