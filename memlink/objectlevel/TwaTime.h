#pragma once

#include <cstdint>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"

namespace MEMLINK_NS {

// The logger interval of the central units is a 7-bit time code: a tiny
// floating-point number with a 4-bit exponent and a 3-bit mantissa, offset by
// 6 seconds. Codes 2 to 7 have no time; codes 8 to 23 share times in pairs
// and quads.
namespace TwaTime {

// Seconds of a code that has a time (0, 1 and 8 to 127); -1 for any other.
int32_t seconds(int32_t code);

// The time of a code: 6 for 0, 7 for 1, the shared times of the ranges 8 to
// 23 (fractions inside a range included), T(code) for the whole codes 24 to
// 127, and Empty for everything else. A text must hold a number (error 13);
// Empty counts as 0.
VbVariant GetTWATime(const VbVariant& Value);

// The lowest code whose time is at least the given one, for 0 to 61446
// seconds; Empty for negative times, longer times and fractions that fall
// between the codes' ranges.
VbVariant LetTWAtime(const VbVariant& Value);

}  // namespace TwaTime

}  // namespace MEMLINK_NS
