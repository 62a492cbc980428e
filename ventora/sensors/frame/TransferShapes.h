#pragma once

#include <array>

// The transfer shapes of the older sensors' output functions, as both the
// platform-5 sensor and the transmitter-controller draw and store them: a
// shape is a number 0..11 whose picture, kind and two flag bits (negative
// sign, positive slope) the device keeps; the platform-5 sensor uses 0..9.
namespace ventora::sensors {

// Which shapes a function can take: with or without a sign, switching
// (digital) or proportional (analogue).
enum class ShapeKind {
    DigitalWithSign = 1,
    AnalogueWithSign = 2,
    AnalogueWithoutSign = 3,
    DigitalWithoutSign = 4
};

struct FunctionShape {
    const char* picture;  // the picture's objectName stem, "pctFPslope"
    ShapeKind kind;
    int signFlag;   // 1: negative sign
    int slopeFlag;  // 1: positive slope
};

inline constexpr int ShapeCount = 12;

// Indexed by shape number.
// clang-format off
inline constexpr std::array<FunctionShape, ShapeCount> FunctionShapes{{
    {"pctFDigPsignPslope", ShapeKind::DigitalWithSign,     0, 1},
    {"pctFDigPsignNslope", ShapeKind::DigitalWithSign,     0, 0},
    {"pctFDigNsignPslope", ShapeKind::DigitalWithSign,     1, 1},
    {"pctFDigNsignNslope", ShapeKind::DigitalWithSign,     1, 0},
    {"pctFNsignNslope",    ShapeKind::AnalogueWithSign,    1, 0},
    {"pctFNsignPslope",    ShapeKind::AnalogueWithSign,    1, 1},
    {"pctFPsignNslope",    ShapeKind::AnalogueWithSign,    0, 0},
    {"pctFPsignPslope",    ShapeKind::AnalogueWithSign,    0, 1},
    {"pctFPslope",         ShapeKind::AnalogueWithoutSign, 0, 1},
    {"pctFNslope",         ShapeKind::AnalogueWithoutSign, 0, 0},
    {"pctFDigPslope",      ShapeKind::DigitalWithoutSign,  0, 1},
    {"pctFDigNslope",      ShapeKind::DigitalWithoutSign,  0, 0},
}};
// clang-format on

// The shape of a kind for the flags as FormUpdate passes them (PosSign is the
// inverse of the sign flag, PosSlope the slope flag).
int ShapeFor(ShapeKind kind, bool posSign, bool posSlope);
// The shape after current when the technician clicks the picture: the next
// one of the same kind, or the kind's first when current is of another kind.
int NextShape(ShapeKind kind, int current);

}  // namespace ventora::sensors
