/*
 * Implements VB6 numeric conversions and integer operators on doubles. Every conversion to a whole
 * type goes through RoundHalfEven and then roundedInRange, which raises overflow (6) for NaN or a
 * rounded value outside the target range. IntDiv and Mod round both operands into Long range
 * before dividing, and a zero divisor raises error 11.
 */
#include "common/VbMath.h"

#include <cmath>
#include <limits>

#include "common/VbError.h"

namespace vb {

double RoundHalfEven(double x) {
    // Written out rather than std::nearbyint, which would depend on the
    // floating-point environment's rounding mode.
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    // A tie goes to whichever of floor and floor + 1 is even: 2.5 gives 2, 3.5 gives 4, and -2.5
    // (floor -3, odd) gives -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

namespace {
int64_t roundedInRange(double x, double lo, double hi) {
    if (std::isnan(x)) throw VbError::overflow();
    const double r = RoundHalfEven(x);
    // The range is tested after rounding, so 32767.4 becomes 32767 and passes, while 32767.5
    // becomes 32768 and overflows.
    if (r < lo || r > hi) throw VbError::overflow();
    return static_cast<int64_t>(r);
}
}  // namespace

int16_t CInt(double x) {
    return static_cast<int16_t>(roundedInRange(x, -32768.0, 32767.0));
}
int32_t CLng(double x) {
    return static_cast<int32_t>(roundedInRange(x, -2147483648.0, 2147483647.0));
}
uint8_t CByte(double x) {
    return static_cast<uint8_t>(roundedInRange(x, 0.0, 255.0));
}

float CSng(double x) {
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max())
        throw VbError::overflow();
    return static_cast<float>(x);
}

double Round(double x, int digits) {
    if (digits < 0) throw VbError::invalidArgument();
    if (digits == 0) return RoundHalfEven(x);
    const double scale = std::pow(10.0, digits);
    // Round(0.125, 2) scales to 12.5, rounds to the even 12 and gives 0.12.
    return RoundHalfEven(x * scale) / scale;
}

double Int(double x) {
    return std::floor(x);
}
double Fix(double x) {
    return std::trunc(x);
}

int16_t ToInteger(int64_t x) {
    if (x < -32768 || x > 32767) throw VbError::overflow();
    return static_cast<int16_t>(x);
}

int32_t ToLong(int64_t x) {
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
        throw VbError::overflow();
    return static_cast<int32_t>(x);
}

int32_t IntDiv(double a, double b) {
    const int64_t ia = roundedInRange(a, -2147483648.0, 2147483647.0);
    const int64_t ib = roundedInRange(b, -2147483648.0, 2147483647.0);
    if (ib == 0) throw VbError::divisionByZero();
    return ToLong(ia / ib);
}

int32_t Mod(double a, double b) {
    const int64_t ia = roundedInRange(a, -2147483648.0, 2147483647.0);
    const int64_t ib = roundedInRange(b, -2147483648.0, 2147483647.0);
    if (ib == 0) throw VbError::divisionByZero();
    // C++ % keeps the dividend's sign, so -7 Mod 3 is -1. The remainder is smaller than the
    // divisor, so it always fits in 32 bits.
    return static_cast<int32_t>(ia % ib);
}

}  // namespace vb
