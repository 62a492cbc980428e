#include "ventora/app/ProgramWindows.h"

#include "ventora/app/WindowTable.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/sensors/transmitter/frm6.h"

namespace ventora {

// One line per window class, for example
//   table.registerWindow(QStringLiteral("frm61"), [] { return std::make_unique<frm61>(); });
// Rows whose window is not entered here end the start with a text that says
// so, and the start dialog comes back.
void RegisterProgramWindows(WindowTable& table) {
    table.registerWindow(QStringLiteral("frmM7310Chart"),
                         [] { return std::make_unique<frmM7310Chart>(); });
    table.registerWindow(QStringLiteral("frm6"), [] { return std::make_unique<transmitter::frm6>(); });
}

}  // namespace ventora
