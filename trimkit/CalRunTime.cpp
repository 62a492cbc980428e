#include "trimkit/CalRunTime.h"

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
    clock.waitPast(clock.monotonicSeconds() + seconds, kSliceMs);
}

}  // namespace TRIMKIT_NS::CalRunTime
