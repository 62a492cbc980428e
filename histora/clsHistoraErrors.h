#pragma once

#include "common/VbError.h"

namespace histora {

// The logger library's error table.
class clsHistoraErrors {
public:
    enum Id {
        LoggerError = 0,
        InvalidFilepath = 1,
        ErrorInByteArray = 2,
    };

    static constexpr int Count = 3;

    // The error of a table id; error 5 for an id outside the table.
    static VbError error(int id);
    [[noreturn]] static void Raise(int id) { throw error(id); }
};

// Numbers that callers and the library itself test for.
namespace HistoraError {
inline constexpr int LoggerError = 1000;
inline constexpr int InvalidFilepath = 2000;
inline constexpr int ErrorInByteArray = 8001;
}  // namespace HistoraError

}  // namespace histora
