#pragma once

#include <QString>

#include "common/BuildVariant.h"
#include "common/VbError.h"

namespace TRIMKIT_NS {

// The calibration library's error table: an internal id turned into the
// public number and text. The text is the table's text, one blank and a
// detail, which only the compensation-factor check fills in.
class clsErrors {
public:
    enum Id {
        ProcedureNotFound = 0,
        Cancel = 1,
        UnknownChannel = 2,
        CantCalibrateSensorType = 3,
        DbLocked = 4,
        DefinitionFileNotFound = 5,
        SpanGasNotSet = 6,
        PressureNotSet = 7,
        CODividerTooHigh = 8,
        CODividerTooLow = 9,
        RHOffsetNotSet = 10,
        RHSlopeNotSet = 11,
        InputOutOfRange = 12,
        ZeroOutOfRange = 13,
        AHCompOutOfRange = 14,
        TableValueOutOfRange = 15,
        NoReactionAfterHeaterChange = 16,
        CantCalibrateHeater = 17,
        SignalTooLow = 18,
    };

    static constexpr int Count = 19;

    // Error 5 for an id outside the table.
    static VbError error(int id, const QString& msg = QString());
    [[noreturn]] static void Raise(int id, const QString& msg = QString()) { throw error(id, msg); }
};

// Numbers that callers test for.
namespace TrimkitError {
inline constexpr int ProcedureNotFound = 1000;
inline constexpr int Cancel = 32755;
}  // namespace TrimkitError

}  // namespace TRIMKIT_NS
