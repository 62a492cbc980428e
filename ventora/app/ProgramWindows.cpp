#include "ventora/app/ProgramWindows.h"

#include "ventora/app/WindowTable.h"

namespace ventora {

// One line per window class, for example
//   table.registerWindow(QStringLiteral("frm61"), [] { return std::make_unique<frm61>(); });
// Rows whose window is not entered here end the start with a text that says
// so, and the start dialog comes back.
void RegisterProgramWindows(WindowTable& table) {
    (void)table;
}

}  // namespace ventora
