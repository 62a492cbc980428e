#include "ventora/app/ProgramWindows.h"

#include "ventora/app/WindowTable.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/central/p8/frm8Chart.h"
#include "ventora/sensors/co2twa/frm5Chart.h"
#include "ventora/sensors/p61/frm61.h"
#include "ventora/sensors/p5/frm5.h"
#include "ventora/sensors/transmitter/frm6.h"

namespace ventora {

// One line per window class, for example
//   table.registerWindow(QStringLiteral("frm61"), [] { return std::make_unique<frm61>(); });
// Rows whose window is not entered here end the start with a text that says
// so, and the start dialog comes back.
void RegisterProgramWindows(WindowTable& table) {
    table.registerWindow(QStringLiteral("frmM7310Chart"),
                         [] { return std::make_unique<frmM7310Chart>(); });
    table.registerWindow(QStringLiteral("frm8Chart"),
                         [] { return std::make_unique<frm8Chart>(P8Variant::One()); });
    table.registerWindow(QStringLiteral("frm8_2Chart"),
                         [] { return std::make_unique<frm8Chart>(P8Variant::Two()); });
    table.registerWindow(QStringLiteral("frm5Chart"), [] { return std::make_unique<frm5Chart>(); });
    table.registerWindow(QStringLiteral("frm61"), [] { return std::make_unique<frm61>(); });
    table.registerWindow(QStringLiteral("frm5"), [] { return std::make_unique<frm5>(); });
    table.registerWindow(QStringLiteral("frm6"), [] { return std::make_unique<transmitter::frm6>(); });
}

}  // namespace ventora
