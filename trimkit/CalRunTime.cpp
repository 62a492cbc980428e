#include "trimkit/CalRunTime.h"

#include <algorithm>
#include <cmath>

#include "common/Clock.h"
#include "common/clsErrors.h"
#include "memlink/link/mdlCom.h"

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

void waitMoreThan(double seconds, const std::function<void(double)>& progress) {
    Clock& clock = Clock::current();
    const double start = clock.monotonicSeconds();
    const bool waited = clock.waitPastUnless(
        start + seconds,
        [&] {
            if (progress) {
                const double done =
                    seconds > 0 ? (clock.monotonicSeconds() - start) / seconds : 1.0;
                progress(std::clamp(done, 0.0, 1.0));
            }
            return MEMLINK_NS::gCancel;
        },
        kSliceMs);
    if (waited) return;
    // The cancel is answered here as a transfer answers it, with the device
    // link's own error, and the next transfer starts afresh.
    MEMLINK_NS::gCancel = false;
    ::clsErrors::Raise(::clsErrors::Cancel);
}

}  // namespace TRIMKIT_NS::CalRunTime
