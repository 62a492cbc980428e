#include "trimkit/CalRunTime.h"

#include <algorithm>
#include <cmath>

#include "common/Clock.h"

namespace TRIMKIT_NS::CalRunTime {

namespace {
// Short enough that a Cancel button answers promptly during a wait.
constexpr int kSliceMs = 50;
}  // namespace

double divide(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a)) throw VbError::overflow();
        throw VbError::divisionByZero();
    }
    return a / b;
}

void waitMoreThan(double seconds) {
    Clock& clock = Clock::current();
    const double start = clock.monotonicSeconds();
    for (;;) {
        clock.yield();
        const double left = seconds - (clock.monotonicSeconds() - start);
        if (left < 0.0) return;
        const int ms = std::clamp(static_cast<int>(left * 1000.0) + 1, 1, kSliceMs);
        clock.sleepMs(ms);
    }
}

}  // namespace TRIMKIT_NS::CalRunTime
