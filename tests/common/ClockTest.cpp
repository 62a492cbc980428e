/*
 * Tests the clock layer. TimerSeconds keeps counting past midnight. VirtualClock moves its time on
 * each sleep and runs its onYield hook on each yield. ScopedClock makes a clock the one
 * Clock::current() returns and gives back the earlier one when it ends. The waits sleep in slices
 * and yield before each look at the time. SleepLog records every slice, so each wait case can
 * compare the exact slices slept and the count of yields.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/Clock.h"

TEST(TimerSeconds, GrowsAcrossMidnight) {
    TimerSeconds timer;
    // The first reading is returned as given. Each reading below the one before counts as a new
    // day: 1.0 after 86399 becomes 86400 + 1.
    EXPECT_FLOAT_EQ(timer.next(86399.0f), 86399.0f);
    EXPECT_FLOAT_EQ(timer.next(1.0f), 86401.0f);
    EXPECT_FLOAT_EQ(timer.next(2.0f), 86402.0f);
    // 0.5 after 2.0 is a second wrap, so two days are added: 172800.5.
    EXPECT_FLOAT_EQ(timer.next(0.5f), 2 * 86400.0f + 0.5f);
}

TEST(VirtualClock, SleepAdvancesTimeAndYieldRunsTheHook) {
    VirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    ScopedClock installed(clock);
    int hooks = 0;
    clock.onYield = [&] { ++hooks; };
    // Starting from 23:59:59, 1.5 s of sleep gives 00:00:00.500 on the next day, which also
    // crosses the date.
    Clock::current().sleepMs(1500);
    Clock::current().yield();
    EXPECT_DOUBLE_EQ(Clock::current().monotonicSeconds(), 1.5);
    EXPECT_EQ(Clock::current().now(), QDateTime(QDate(2026, 3, 2), QTime(0, 0, 0, 500)));
    EXPECT_DOUBLE_EQ(Clock::current().secondsSinceMidnight(), 0.5);
    // Only the yield ran the hook; the sleep did not.
    EXPECT_EQ(hooks, 1);
}

TEST(TimerSeconds, ReadsTheInstalledClock) {
    VirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    ScopedClock installed(clock);
    TimerSeconds timer;
    const float before = timer();
    clock.advance(2.0);
    // The tolerance allows for the float the timer returns.
    EXPECT_NEAR(timer() - before, 2.0f, 0.01f);
}

namespace {

// A clock that records every sleep, so the slices of a wait can be checked.
class SleepLog : public VirtualClock {
public:
    // Records the slice and then passes it on, so virtual time still advances.
    void sleepMs(int ms) override {
        sleeps.push_back(ms);
        VirtualClock::sleepMs(ms);
    }
    std::vector<int> sleeps;
};

struct WaitCase {
    const char* name;
    double seconds;
    int sliceMs;
    // These two fields are the expected results for the case.
    bool past;                // waitPast instead of waitUntil
    std::vector<int> sleeps;  // the slices slept
    int yields;
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class ClockWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ClockWait, SleepsInSlicesAndYieldsBeforeEveryLook) {
    const WaitCase& c = GetParam();
    SleepLog clock;
    const double deadline = clock.monotonicSeconds() + c.seconds;
    if (c.past) {
        clock.waitPast(deadline, c.sliceMs);
    } else {
        clock.waitUntil(deadline, c.sliceMs);
    }
    EXPECT_EQ(clock.sleeps, c.sleeps);
    EXPECT_EQ(clock.yieldCount(), c.yields);
    if (c.past) {
        EXPECT_GT(clock.monotonicSeconds(), deadline);
    } else {
        EXPECT_GE(clock.monotonicSeconds(), deadline);
    }
}

// Trace of 0.625 s in 250 ms slices: 250, 250, then the 125 left over. There are four yields, one
// before each of the three looks that find time remaining and one before the last look. A zero
// wait yields once and never sleeps. waitPast must end strictly after the deadline, so 0.02 s
// takes 21 ms.
INSTANTIATE_TEST_SUITE_P(
    Clock, ClockWait,
    ::testing::Values(
        // name               seconds slice past  sleeps        yields
        WaitCase{"ZeroYieldsOnce", 0.0, 10, false, {}, 1},
        WaitCase{"ShortWaitIsOneSlice", 0.004, 10, false, {4}, 2},
        WaitCase{"LastSliceIsTheRemainder", 0.625, 250, false, {250, 250, 125}, 4},
        WaitCase{"PastEndsAMillisecondBeyond", 0.02, 50, true, {21}, 2},
        WaitCase{"PastOfZeroStillSleeps", 0.0, 50, true, {1}, 2}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace

// The predicate is checked after each yield. The third yield stops the wait after two 10 ms
// slices, at 0.02 s, and the wait returns false. A wait that runs out returns true and ends within
// one slice past its 5 s.
TEST(ClockWaitUnless, AStopEndsTheWaitAtTheNextYield) {
    VirtualClock clock;
    int yields = 0;
    clock.onYield = [&] { ++yields; };
    EXPECT_FALSE(clock.waitSecondsUnless(5.0, [&] { return yields == 3; }));
    EXPECT_EQ(yields, 3);
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 0.02);

    EXPECT_TRUE(clock.waitSecondsUnless(5.0, [] { return false; }));
    EXPECT_GE(clock.monotonicSeconds(), 5.02);
    EXPECT_LT(clock.monotonicSeconds(), 5.03);
}

// Installed clocks nest. Each ScopedClock restores the clock that was current when it began.
TEST(ScopedClock, GivesBackTheClockInForceBefore) {
    Clock& real = Clock::current();
    VirtualClock outer;
    VirtualClock inner;
    {
        ScopedClock installOuter(outer);
        {
            ScopedClock installInner(inner);
            EXPECT_EQ(&Clock::current(), &inner);
        }
        EXPECT_EQ(&Clock::current(), &outer);
    }
    EXPECT_EQ(&Clock::current(), &real);
}
