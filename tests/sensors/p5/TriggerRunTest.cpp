/*
 * Checks TriggerRun on a plain seconds clock: fire starts a run of a given length, progress gives
 * the fraction that has elapsed, and finishIfDue ends the run once its end time is reached. A zero
 * length is refused, and so is firing again while a run is going.
 */
#include <gtest/gtest.h>

#include "ventora/sensors/p5/TriggerRun.h"

using ventora::sensors::p5::TriggerRun;

namespace {

TEST(TriggerRunTest, RunsForItsDurationThenEnds) {
    TriggerRun run;
    ASSERT_TRUE(run.fire(100.0, 2.0));
    // One second into a two-second run is half done.
    EXPECT_DOUBLE_EQ(run.progress(101.0), 0.5);
    EXPECT_FALSE(run.finishIfDue(101.9));
    EXPECT_TRUE(run.running());
    EXPECT_TRUE(run.finishIfDue(102.0));
    EXPECT_FALSE(run.running());
}

TEST(TriggerRunTest, SecondFiringWhileRunningAndZeroDurationAreRefused) {
    TriggerRun run;
    EXPECT_FALSE(run.fire(0.0, 0.0));
    ASSERT_TRUE(run.fire(0.0, 5.0));
    EXPECT_FALSE(run.fire(1.0, 5.0));
    EXPECT_TRUE(run.finishIfDue(5.0));
}

TEST(TriggerRunTest, ARunAcrossMidnightEndsOnTime) {
    // The clock runs on past a day: nothing restarts at 0.
    TriggerRun run;
    const double beforeMidnight = 86399.0;
    ASSERT_TRUE(run.fire(beforeMidnight, 90.0));
    EXPECT_FALSE(run.finishIfDue(beforeMidnight + 89.0));
    EXPECT_TRUE(run.finishIfDue(beforeMidnight + 90.0));
}

}  // namespace
