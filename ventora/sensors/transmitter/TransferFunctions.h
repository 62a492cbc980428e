#pragma once

#include <array>

// The six output functions P1..P6 of the transmitter-controller: the twelve
// transfer shapes a function can take, how a shape is chosen from the two
// flag bits the device keeps and from the function's routing, and the output
// percent a function gives for an input value.
namespace ventora::transmitter {

// Panels 0..2 (P1..P3) take shapes without sign, panels 3..5 (P4..P6) shapes
// with sign; a function routed to an output in digital mode switches.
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

ShapeKind KindOf(int panel, bool routedToDigitalOutput);
// The shape of a kind for the flags as FormUpdate passes them (PosSign is the
// inverse of the sign flag, PosSlope the slope flag).
int ShapeFor(ShapeKind kind, bool posSign, bool posSlope);
// The shape after current when the technician clicks the picture: the next
// one of the same kind, or the kind's first when current is of another kind.
int NextShape(ShapeKind kind, int current);

// The A and B points of P1..P6 in engineering units; element 0 is not used.
struct FunctionPoints {
    std::array<float, 7> A{};
    std::array<float, 7> B{};
};

// Output percent of function n (1..6) for input x: P1..P3 -100..100 from A
// to B; P4..P6 0..100 over their own points, applied to P1's result. Equal
// points, or any other n, give 0.
float GetFunkResult(const FunctionPoints& points, float n, float x);

}  // namespace ventora::transmitter
