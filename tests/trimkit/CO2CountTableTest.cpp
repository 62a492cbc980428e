/*
 * Checks CO2CountTable::search, which turns a concentration into a count by walking a 17-point
 * table. Each segment covers 4096 counts, and the first segment that holds the value is used. The
 * search fails with error 5 when it meets a flat segment before the holding one, and gives 65535
 * when no segment holds the value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CalibrationTest.h"
#include "trimkit/CO2CountTable.h"

namespace TRIMKIT_NS::test {
namespace {

// Falls through 0 at point 15, so negative concentrations are held by the last segment.
const std::vector<float> kFalling = {10000, 8000, 6000, 5000, 4000, 3000, 2500, 2000, 1600,
                                     1200,  900,  600,  400,  200,  100,  0,    -100};

// Adapts a vector to the search's index callback and last index, 16 for these tables.
float search(const std::vector<float>& table, float u) {
    return CO2CountTable::search([&table](int i) { return table[static_cast<size_t>(i)]; },
                                 static_cast<int>(table.size()) - 1, u);
}

struct CountCase {
    float concentration;
    float count;
};

TEST(CO2CountTable, FirstSegmentHoldingTheConcentrationGivesItsCount) {
    const CountCase cases[] = {
        {1000, 39595},   // segment 9: (1000 - 1200) / (900 - 1200) * 4096 + 36864 = 39594.67
        {0, 61440},      // point 15, reached through segment 14
        {-50, 63488},    // segment 15
        {10000, 0},      // point 0
        {20000, 65535},  // no segment holds it
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(search(kFalling, c.concentration), c.count) << c.concentration;
}

// 20000 fails with 5 on the flattened table, while kFalling returns 65535, so the flat segment is
// met before the end is reached.
TEST(CO2CountTable, EqualNeighboursBeforeTheHoldingSegmentAreInvalid) {
    std::vector<float> flatEnd = kFalling;
    flatEnd[16] = 0;
    EXPECT_VB_ERROR(search(flatEnd, -5), 5);
    EXPECT_VB_ERROR(search(flatEnd, 20000), 5);
    EXPECT_EQ(search(flatEnd, 1000), 39595);  // found before the flat segment
    std::vector<float> flatStart = kFalling;
    flatStart[1] = flatStart[0];
    EXPECT_VB_ERROR(search(flatStart, 10000), 5);
}

TEST(CO2CountTable, RisingTablesAreSearchedTheSameWay) {
    std::vector<float> rising;
    for (int i = 0; i <= 16; ++i) rising.push_back(100.0f * i);
    // 250 lies halfway between points 2 and 3: 2.5 * 4096 = 10240. 1600 is point 16 exactly, 16 *
    // 4096 = 65536, one above the value for no match.
    EXPECT_EQ(search(rising, 250), 10240);
    EXPECT_EQ(search(rising, 1600), 65536);
}

}  // namespace
}  // namespace TRIMKIT_NS::test
