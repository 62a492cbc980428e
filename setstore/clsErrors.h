#pragma once

#include "common/BuildVariant.h"
#include "common/VbError.h"

namespace SETSTORE_NS {

// The settings-file library's error table: an internal id turned into the
// public number and text. The reader's own format errors (1024) and the
// refusal of oversized saves come from the container (setstore/format).
class clsErrors {
public:
    enum Id {
        NoMaskFound = 0,
        Cancel = 1,
        UnknownPackType = 2,
        FileCantBeUsed = 3,
        SerialNoMismatch = 4,
    };

    static constexpr int Count = 5;

    // The error of a table id; error 5 for an id outside the table.
    static VbError error(int id);
    [[noreturn]] static void Raise(int id) { throw error(id); }
};

}  // namespace SETSTORE_NS
