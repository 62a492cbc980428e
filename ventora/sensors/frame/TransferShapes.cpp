/*
 * Turns a shape kind and its two flags into a shape number of the shared table, and steps through
 * one kind's numbers when its picture is clicked.
 */
#include "ventora/sensors/frame/TransferShapes.h"

namespace ventora::sensors {

// Kinds number their flag pairs in different orders: analogue with a sign, negative sign and
// positive slope gives 5, which FunctionShapes lists as pctFNsignPslope.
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
    // A kind value outside the four enumerators falls back to shape 8.
    return 8;
}

int NextShape(ShapeKind kind, int current) {
    switch (kind) {
        case ShapeKind::DigitalWithSign:
            // For example, 3 wraps to 0, and an analogue 5 restarts the digital cycle at 0.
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

}  // namespace ventora::sensors
