#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>

// Time as the libraries see it: a monotonic clock for time-outs, the wall
// clock's seconds since midnight where the behaviour reads it, a sleep, and a
// yield that lets the Qt event loop run (VB's DoEvents). Tests install a
// VirtualClock so that retry sequences of many seconds run at once.
class Clock {
public:
    virtual ~Clock() = default;

    virtual double monotonicSeconds() = 0;
    virtual double secondsSinceMidnight() = 0;
    virtual QDateTime now() = 0;
    virtual void sleepMs(int ms) = 0;
    virtual void yield() = 0;

    // Lets the event loop run until the monotonic clock reaches deadline:
    // yields, then sleeps at most sliceMs, until the deadline has come, so a
    // Cancel click is seen while the thread sleeps in between. Yields at
    // least once. A virtual clock runs the whole wait at once.
    void waitUntil(double deadline, int sliceMs = kWaitSliceMs);
    // As waitUntil, but returns only once the clock has run strictly past
    // the deadline: for waits of "more than" a time.
    void waitPast(double deadline, int sliceMs = kWaitSliceMs);
    // As waitPast, but ends early, returning false, once stop() is true
    // (asked after every yield).
    bool waitPastUnless(double deadline, const std::function<bool()>& stop,
                        int sliceMs = kWaitSliceMs);
    void waitSeconds(double seconds, int sliceMs = kWaitSliceMs) {
        waitUntil(monotonicSeconds() + seconds, sliceMs);
    }
    // As waitSeconds, but ends early, returning false, once stop() is true
    // (asked after every yield): for waits that the wait window's Cancel ends.
    bool waitSecondsUnless(double seconds, const std::function<bool()>& stop,
                           int sliceMs = kWaitSliceMs);

    static constexpr int kWaitSliceMs = 10;

private:
    bool waitUntilUnless(double deadline, const std::function<bool()>& stop, int sliceMs);

public:
    // The clock in force: the real one unless a test installed another.
    static Clock& current();
    // Installs a clock (null restores the real one) and returns the one
    // installed before (null for the real one). The caller keeps ownership.
    static Clock* setCurrent(Clock* clock);
};

class RealClock : public Clock {
public:
    RealClock();
    double monotonicSeconds() override;
    double secondsSinceMidnight() override;
    QDateTime now() override;
    void sleepMs(int ms) override;
    void yield() override;

private:
    QElapsedTimer m_timer;
};

// Time stands still until someone sleeps or advances it. onYield runs at every
// yield, so a test can post a cancel or let a scripted peer answer.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));

    double monotonicSeconds() override { return m_elapsed; }
    double secondsSinceMidnight() override;
    QDateTime now() override;
    void sleepMs(int ms) override { advance(ms / 1000.0); }
    void yield() override;

    void advance(double seconds) { m_elapsed += seconds; }
    std::function<void()> onYield;
    int yieldCount() const { return m_yields; }

private:
    QDateTime m_start;
    double m_elapsed = 0.0;
    int m_yields = 0;
};

// Installs a clock for the life of a scope; the clock in force before comes
// back at its end, so scopes nest.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : m_previous(Clock::setCurrent(&clock)) {}
    ~ScopedClock() { Clock::setCurrent(m_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

// The seconds clock of the device link's trace of time: seconds since
// midnight, plus 86400 for every midnight seen since the first reading, kept
// as 32-bit floats. Each library build keeps one of its own.
class TimerSeconds {
public:
    float operator()() { return next(static_cast<float>(Clock::current().secondsSinceMidnight())); }
    float next(float reading);

private:
    float m_days = 0.0f;
    float m_last = 0.0f;
};
