/*
 * Tests ReadingChart, a window of readings. The chart's scale comes from the earlier readings in
 * its window. Segments run one fewer than the readings, up to nine, and the newest point sits at
 * nine tenths of the width. activate and clear reset the chart. Each test calls clear before
 * adding readings.
 */
#include <gtest/gtest.h>

#include "trimkit/ReadingChart.h"

namespace TRIMKIT_NS::test {
namespace {

TEST(ReadingChart, ScaleComesFromTheEarlierReadingsTheWindowShows) {
    ReadingChart chart;
    chart.clear();
    chart.add(500);
    EXPECT_EQ(chart.high(), 100);  // nothing earlier to scale by
    EXPECT_EQ(chart.low(), 65435);
    chart.add(510);
    EXPECT_EQ(chart.high(), 100);  // the one earlier reading is the window's oldest
    // This is the first add where a reading sits between the window's oldest and the newest, so
    // 510 alone sets the scale.
    chart.add(520);
    EXPECT_EQ(chart.high(), 610);  // 510 alone, 100 beyond each side
    EXPECT_EQ(chart.low(), 410);
}

TEST(ReadingChart, DrawsOneSegmentFewerThanReadingsUpToNine) {
    ReadingChart chart;
    chart.clear();
    for (int tick = 1; tick <= 12; ++tick) {
        chart.add(1000.0f + tick);
        // Ten slots give at most nine segments, so from tick 10 on the count stays at 9 while
        // older readings drop out.
        EXPECT_EQ(chart.segments(300, 100).size(), std::min(tick - 1, 9)) << "tick " << tick;
    }
}

TEST(ReadingChart, NewestReadingSitsAtNineTenthsOfTheWidth) {
    ReadingChart chart;
    chart.clear();
    chart.add(400);
    chart.add(500);
    chart.add(600);  // scaled by 500: from 400 to 600
    // Width 200 puts the newest point at x 180, 20 apart per reading. Height 100 maps 600 to y 0
    // and 400 to y 100, so 500 lands at 50.
    const QList<QLineF> lines = chart.segments(200, 100);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QLineF(160, 50, 180, 0));
    EXPECT_EQ(lines[0], QLineF(140, 100, 160, 50));
}

TEST(ReadingChart, ActivationStartsTheCountOverAndClearEmptiesTheWindow) {
    ReadingChart chart;
    chart.clear();
    for (float v : {10.0f, 20.0f, 30.0f}) chart.add(v);
    // activate keeps only the latest reading, 30, in the newest slot, 9.
    chart.activate();
    EXPECT_EQ(chart.samples()[9], 30);
    chart.add(40);
    // A single reading added after activation gives no segment, as if the count had restarted at
    // one.
    EXPECT_TRUE(chart.segments(100, 100).isEmpty());
    chart.clear();
    EXPECT_EQ(chart.count(), 0);
    for (float s : chart.samples()) EXPECT_EQ(s, 0);
}

}  // namespace
}  // namespace TRIMKIT_NS::test
