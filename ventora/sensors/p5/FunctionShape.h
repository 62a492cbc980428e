#pragma once

#include <array>
#include <cstddef>

#include "ventora/sensors/frame/TransferShapes.h"

// The transfer shapes of an output function. A shape is a code 0..9: digital
// 0..3 and analogue 4..7 with a sign and a slope, and two analogue shapes
// without a sign (8, 9) that this sensor never uses. The device stores only
// the two flags (negative sign in bit 7 of A, positive slope in bit 7 of B);
// whether the shape is drawn digital follows from the outputs it feeds.
namespace ventora::sensors::p5 {

struct ShapeRow {
    int code;
    const char* picture;  // the picture control's name
    bool digital;
    bool negativeSign;
    bool positiveSlope;
};

// The first ten of the shared shapes, as this sensor reads them.
inline constexpr std::array<ShapeRow, 10> kShapes = [] {
    std::array<ShapeRow, 10> rows{};
    for (int code = 0; code < 10; ++code) {
        const FunctionShape& s = FunctionShapes[static_cast<std::size_t>(code)];
        rows[static_cast<std::size_t>(code)] = {code, s.picture,
                                                s.kind == ShapeKind::DigitalWithSign,
                                                s.signFlag == 1, s.slopeFlag == 1};
    }
    return rows;
}();

// The shape of a kind from its flags.
int ShapeFromFlags(bool digital, bool positiveSign, bool positiveSlope);
// The next shape of the kind: digital 0 -> 1 -> 2 -> 3 -> 0, analogue
// 4 -> 5 -> 6 -> 7 -> 4; a code of the other kind starts the cycle.
int NextShape(int code, bool digital);
bool NegativeSign(int code);
bool PositiveSlope(int code);

// A function's contribution to an output in per cent for its shape, the input
// x and its parameters. The input is held between A and B; with A equal to B
// the function is a step at A (100 % of its span at or above A, 0 below).
// Codes without a rule (8, 9) contribute 0.
double Contribution(int code, double x, double a, double b);

}  // namespace ventora::sensors::p5
