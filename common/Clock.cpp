/*
 * Implements the shared waits, the real and virtual clocks and the midnight-rolling seconds
 * counter. current() returns the installed clock, or else a function-static RealClock. The wait
 * loops call only the virtual members (yield, monotonicSeconds, sleepMs), so under a VirtualClock
 * they finish without real sleeping.
 */
#include "common/Clock.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {
Clock* g_installed = nullptr;
}

Clock& Clock::current() {
    static RealClock real;
    return g_installed ? *g_installed : real;
}

Clock* Clock::setCurrent(Clock* clock) {
    Clock* previous = g_installed;
    g_installed = clock;
    return previous;
}

void Clock::waitUntil(double deadline, int sliceMs) {
    waitUntilUnless(deadline, {}, sliceMs);
}

bool Clock::waitSecondsUnless(double seconds, const std::function<bool()>& stop, int sliceMs) {
    return waitUntilUnless(monotonicSeconds() + seconds, stop, sliceMs);
}

bool Clock::waitUntilUnless(double deadline, const std::function<bool()>& stop, int sliceMs) {
    for (;;) {
        yield();
        if (stop && stop()) return false;
        const double remaining = deadline - monotonicSeconds();
        if (remaining <= 0) return true;
        // Rounds up so the last sleep does not end short of the deadline; for example 0.0042 s
        // left gives 5 ms, which is then clamped to between 1 ms and sliceMs (10 by default).
        const int ms = static_cast<int>(std::ceil(remaining * 1000.0));
        sleepMs(std::clamp(ms, 1, std::max(sliceMs, 1)));
    }
}

void Clock::waitPast(double deadline, int sliceMs) {
    waitPastUnless(deadline, {}, sliceMs);
}

bool Clock::waitPastUnless(double deadline, const std::function<bool()>& stop, int sliceMs) {
    for (;;) {
        yield();
        if (stop && stop()) return false;
        const double remaining = deadline - monotonicSeconds();
        // This is strictly negative, unlike waitUntilUnless: exactly at the deadline the loop
        // sleeps once more.
        if (remaining < 0) return true;
        // One millisecond beyond the remaining time, so the last sleep ends past it.
        const int ms = static_cast<int>(remaining * 1000.0) + 1;
        sleepMs(std::clamp(ms, 1, std::max(sliceMs, 1)));
    }
}

RealClock::RealClock() {
    m_timer.start();
}

double RealClock::monotonicSeconds() {
    return m_timer.nsecsElapsed() / 1e9;
}

double RealClock::secondsSinceMidnight() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QDateTime RealClock::now() {
    return QDateTime::currentDateTime();
}

void RealClock::sleepMs(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void RealClock::yield() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

VirtualClock::VirtualClock(QDateTime start) : m_start(std::move(start)) {}

double VirtualClock::secondsSinceMidnight() {
    return now().time().msecsSinceStartOfDay() / 1000.0;
}

QDateTime VirtualClock::now() {
    // Elapsed virtual seconds become milliseconds past the start, so each sleep moves both
    // monotonicSeconds and the wall clock.
    return m_start.addMSecs(static_cast<qint64>(m_elapsed * 1000.0));
}

void VirtualClock::yield() {
    ++m_yields;
    if (onYield) onYield();
}

float TimerSeconds::next(float reading) {
    // A reading below the previous one counts as a midnight passed; for example 86399.5 followed
    // by 2.0 returns 2 + 86400 = 86402.
    if (reading < m_last) m_days += 1.0f;
    m_last = reading;
    return reading + m_days * 86400.0f;
}
