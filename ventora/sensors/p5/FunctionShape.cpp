/*
 * Serves this sensor's shapes through the shared transfer-shape helpers, limited to the two kinds
 * with a sign, reads the flags back from kShapes, and computes a function's per-cent share of an
 * output.
 */
#include "ventora/sensors/p5/FunctionShape.h"

#include <cstddef>

namespace ventora::sensors::p5 {

namespace {

// Only the kinds with a sign are used, so shapes 8 to 11 never come out of this file.
ShapeKind kindOf(bool digital) {
    return digital ? ShapeKind::DigitalWithSign : ShapeKind::AnalogueWithSign;
}

}  // namespace

int ShapeFromFlags(bool digital, bool positiveSign, bool positiveSlope) {
    return ShapeFor(kindOf(digital), positiveSign, positiveSlope);
}

int NextShape(int code, bool digital) {
    return sensors::NextShape(kindOf(digital), code);
}

bool NegativeSign(int code) {
    // Codes outside 0..9 give false instead of indexing past kShapes.
    return code >= 0 && code < 10 && kShapes[static_cast<std::size_t>(code)].negativeSign;
}

bool PositiveSlope(int code) {
    return code >= 0 && code < 10 && kShapes[static_cast<std::size_t>(code)].positiveSlope;
}

double Contribution(int code, double x, double a, double b) {
    double f = 0.0;
    if (a == b) {
        f = x >= a ? 100.0 : 0.0;
    } else {
        // x is held between a and b: with a 10, b 20 and x 15, f is 50, so code 1 gives 50 and
        // code 2 gives -50.
        double held = x > b ? b : x;
        if (held < a) held = a;
        // The cast rounds f to single precision before it is used as a double.
        f = static_cast<float>((held - a) / (b - a) * 100.0);
    }
    switch (code) {
        case 7:
        case 0:
            return f;
        case 6:
        case 1:
            return 100.0 - f;
        case 4:
        case 3:
            return -f;
        case 5:
        case 2:
            return f - 100.0;
        default:
            return 0.0;
    }
}

}  // namespace ventora::sensors::p5
