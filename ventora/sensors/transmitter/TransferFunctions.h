#pragma once

#include <array>

#include "ventora/sensors/frame/TransferShapes.h"

// The six output functions P1..P6 of the transmitter-controller: which kind
// of the shared transfer shapes a function takes from its routing, and the
// output percent a function gives for an input value.
namespace ventora::transmitter {

using sensors::FunctionShape;
using sensors::FunctionShapes;
using sensors::NextShape;
using sensors::ShapeCount;
using sensors::ShapeFor;
using sensors::ShapeKind;

// Panels 0..2 (P1..P3) take shapes without sign, panels 3..5 (P4..P6) shapes
// with sign; a function routed to an output in digital mode switches.
ShapeKind KindOf(int panel, bool routedToDigitalOutput);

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
