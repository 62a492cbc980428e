#include "ventora/sensors/transmitter/TransferFunctions.h"

#include <cmath>
#include <optional>

namespace ventora::transmitter {

ShapeKind KindOf(int panel, bool routedToDigitalOutput) {
    if (panel <= 2)
        return routedToDigitalOutput ? ShapeKind::DigitalWithoutSign
                                     : ShapeKind::AnalogueWithoutSign;
    return routedToDigitalOutput ? ShapeKind::DigitalWithSign : ShapeKind::AnalogueWithSign;
}

int ShapeFor(ShapeKind kind, bool posSign, bool posSlope) {
    switch (kind) {
        case ShapeKind::DigitalWithSign:
            if (posSign) return posSlope ? 0 : 1;
            return posSlope ? 2 : 3;
        case ShapeKind::AnalogueWithSign:
            if (posSign) return posSlope ? 7 : 6;
            return posSlope ? 5 : 4;
        case ShapeKind::AnalogueWithoutSign:
            return posSlope ? 8 : 9;
        case ShapeKind::DigitalWithoutSign:
            return posSlope ? 10 : 11;
    }
    return 8;
}

int NextShape(ShapeKind kind, int current) {
    switch (kind) {
        case ShapeKind::DigitalWithSign:
            return current >= 0 && current <= 2 ? current + 1 : 0;
        case ShapeKind::AnalogueWithSign:
            return current >= 4 && current <= 6 ? current + 1 : 4;
        case ShapeKind::AnalogueWithoutSign:
            return current == 8 ? 9 : 8;
        case ShapeKind::DigitalWithoutSign:
            return current == 10 ? 11 : 10;
    }
    return 8;
}

namespace {

// The fraction of the way from a to b that x lies, in single precision;
// nothing for equal points.
std::optional<float> along(float a, float b, float x) {
    const float span = b - a;
    if (span == 0.0f) return std::nullopt;
    const float r = (x - a) / span;
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

}  // namespace

float GetFunkResult(const FunctionPoints& points, float n, float x) {
    if (n == 1.0f || n == 2.0f || n == 3.0f) {
        const auto i = static_cast<size_t>(n);
        const auto f = along(points.A[i], points.B[i], x);
        if (!f) return 0.0f;
        const float r = *f * 200.0f - 100.0f;
        return r > 100.0f ? 100.0f : (r < -100.0f ? -100.0f : r);
    }
    if (n == 4.0f || n == 5.0f || n == 6.0f) {
        const auto first = along(points.A[1], points.B[1], x);
        if (!first) return 0.0f;
        const float y = GetFunkResult(points, 1.0f, x);
        const auto i = static_cast<size_t>(n);
        const auto f = along(points.A[i], points.B[i], y);
        if (!f) return 0.0f;
        const float r = *f * 100.0f;
        return r > 100.0f ? 100.0f : (r < 0.0f ? 0.0f : r);
    }
    return 0.0f;
}

}  // namespace ventora::transmitter
