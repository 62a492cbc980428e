/*
 * Converts between the logger's 7-bit time codes and seconds. seconds gives the exact time of a
 * whole code. GetTWATime adds the shared ranges of codes 8 to 23, and LetTWAtime inverts both,
 * choosing the lowest code for each time.
 */
#include "memlink/objectlevel/TwaTime.h"

#include <cmath>

namespace MEMLINK_NS {

namespace TwaTime {

namespace {
constexpr int32_t kLastCode = 127;

// The ranges of codes 8 to 23, whose times the floor of the formula makes
// coincide; they also take fractions.
struct SharedRange {
    double from;
    double to;
    int32_t seconds;
    int32_t lowestCode;
};
constexpr SharedRange kSharedRanges[] = {
    {8, 11, 8, 8},    {12, 15, 9, 12},  {16, 17, 10, 16},
    {18, 19, 11, 18}, {20, 21, 12, 20}, {22, 23, 13, 22},
};
}  // namespace

// A code is 8 * e + m. Code 24 (e 3, m 0) gives 8 + 6 = 14 s, and code 127 gives (15 << 12) + 6 =
// 61446 s.
int32_t seconds(int32_t code) {
    if (code == 0) return 6;
    if (code == 1 || (code >= 8 && code <= kLastCode)) {
        const int32_t exponent = code / 8;
        const int32_t mantissa = code % 8;
        // (8 + m) * 2^(e - 3), floored: shift left or right by e - 3.
        const int32_t scaled =
            exponent >= 3 ? (8 + mantissa) << (exponent - 3) : (8 + mantissa) >> (3 - exponent);
        return scaled + 6;
    }
    return -1;
}

VbVariant GetTWATime(const VbVariant& Value) {
    const double code = Value.toDouble();
    if (code == 0) return VbVariant(6);
    if (code == 1) return VbVariant(7);
    for (const SharedRange& r : kSharedRanges) {
        if (code >= r.from && code <= r.to) return VbVariant(r.seconds);
    }
    if (code >= 24 && code <= kLastCode && code == std::floor(code)) {
        return VbVariant(seconds(static_cast<int32_t>(code)));
    }
    return VbVariant();
}

VbVariant LetTWAtime(const VbVariant& Value) {
    const double t = Value.toDouble();
    if (t >= 0 && t <= 6) return VbVariant(0);
    if (t == 7) return VbVariant(1);
    for (const SharedRange& r : kSharedRanges) {
        if (t == r.seconds) return VbVariant(r.lowestCode);
    }
    // Codes 24 to 32 have the times 14 to 22, one second apart, so the code is the time plus 10.
    if (t >= 14 && t <= 22 && t == std::floor(t)) return VbVariant(static_cast<int>(t) + 10);
    for (int32_t code = 33; code <= kLastCode; ++code) {
        if (t >= seconds(code - 1) + 1 && t <= seconds(code)) return VbVariant(code);
    }
    return VbVariant();
}

}  // namespace TwaTime

}  // namespace MEMLINK_NS
