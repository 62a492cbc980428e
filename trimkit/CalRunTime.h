#pragma once

#include <functional>

#include "common/BuildVariant.h"
#include "common/VbError.h"

// The run-time rules the calibrations share: VB's errors for a division, and
// the waits that let the event loop run.
namespace TRIMKIT_NS::CalRunTime {

// a / b in double precision, failing as VB does: 0 / 0 is the overflow error
// 6, any other division by zero error 11.
double divide(double a, double b);

// Returns once more than `seconds` have passed on the clock in force,
// sleeping in short slices and yielding between them. A cancel of the
// connection object (ISensMem::Cancel) ends the wait with "Cancel was
// selected"; progress, when given, hears the part of the wait done (0..1)
// at every slice, so a caller can keep its wait window moving.
void waitMoreThan(double seconds, const std::function<void(double)>& progress = {});

}  // namespace TRIMKIT_NS::CalRunTime
