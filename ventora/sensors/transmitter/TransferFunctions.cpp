/*
 * Picks a function's shape kind from its panel index and routing, and computes a function's output
 * percent by linear interpolation between its A and B points. P4..P6 are chained onto P1's result
 * instead of the raw input.
 */
#include "ventora/sensors/transmitter/TransferFunctions.h"

#include <cmath>
#include <optional>

namespace ventora::transmitter {

ShapeKind KindOf(int panel, bool routedToDigitalOutput) {
    // Panel indices are 0-based here (0..2 for P1..P3), unlike n in GetFunkResult.
    if (panel <= 2)
        return routedToDigitalOutput ? ShapeKind::DigitalWithoutSign
                                     : ShapeKind::AnalogueWithoutSign;
    return routedToDigitalOutput ? ShapeKind::DigitalWithSign : ShapeKind::AnalogueWithSign;
}

namespace {

// The fraction of the way from a to b that x lies, in single precision;
// nothing for equal points.
std::optional<float> along(float a, float b, float x) {
    const float span = b - a;
    if (span == 0.0f) return std::nullopt;
    // For example, a=10, b=30, x=15 gives 0.25.
    const float r = (x - a) / span;
    // An overflowing or NaN fraction also yields nothing, so callers get 0.
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

}  // namespace

float GetFunkResult(const FunctionPoints& points, float n, float x) {
    // n is a float compared exactly, so a fractional n falls through to 0.
    if (n == 1.0f || n == 2.0f || n == 3.0f) {
        const auto i = static_cast<size_t>(n);
        const auto f = along(points.A[i], points.B[i], x);
        if (!f) return 0.0f;
        // 0.25 maps to -50; inputs beyond B or before A clamp to 100 or -100.
        const float r = *f * 200.0f - 100.0f;
        return r > 100.0f ? 100.0f : (r < -100.0f ? -100.0f : r);
    }
    if (n == 4.0f || n == 5.0f || n == 6.0f) {
        // P1's own points must differ, since P1's result is the input here.
        const auto first = along(points.A[1], points.B[1], x);
        if (!first) return 0.0f;
        const float y = GetFunkResult(points, 1.0f, x);
        const auto i = static_cast<size_t>(n);
        const auto f = along(points.A[i], points.B[i], y);
        if (!f) return 0.0f;
        // For example, P1 giving -50 with A=-100, B=100 gives 25 %.
        const float r = *f * 100.0f;
        return r > 100.0f ? 100.0f : (r < 0.0f ? 0.0f : r);
    }
    return 0.0f;
}

}  // namespace ventora::transmitter
