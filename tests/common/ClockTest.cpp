#include <gtest/gtest.h>

#include "common/Clock.h"

TEST(TimerSeconds, GrowsAcrossMidnight) {
    TimerSeconds timer;
    EXPECT_FLOAT_EQ(timer.next(86399.0f), 86399.0f);
    EXPECT_FLOAT_EQ(timer.next(1.0f), 86401.0f);
    EXPECT_FLOAT_EQ(timer.next(2.0f), 86402.0f);
    EXPECT_FLOAT_EQ(timer.next(0.5f), 2 * 86400.0f + 0.5f);
}

TEST(VirtualClock, SleepAdvancesTimeAndYieldRunsTheHook) {
    VirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    ScopedClock installed(clock);
    int hooks = 0;
    clock.onYield = [&] { ++hooks; };
    Clock::current().sleepMs(1500);
    Clock::current().yield();
    EXPECT_DOUBLE_EQ(Clock::current().monotonicSeconds(), 1.5);
    EXPECT_EQ(Clock::current().now(), QDateTime(QDate(2026, 3, 2), QTime(0, 0, 0, 500)));
    EXPECT_DOUBLE_EQ(Clock::current().secondsSinceMidnight(), 0.5);
    EXPECT_EQ(hooks, 1);
}

TEST(TimerSeconds, ReadsTheInstalledClock) {
    VirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    ScopedClock installed(clock);
    TimerSeconds timer;
    const float before = timer();
    clock.advance(2.0);
    EXPECT_NEAR(timer() - before, 2.0f, 0.01f);
}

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
