#include "ValueBoxRows.h"

namespace valueboxes {

const std::vector<ValueBox>& programRows() {
    // clang-format off
    static const std::vector<ValueBox> rows{
        // The port number: the program's port table has COM 1 to 8.
        {"frmComSet", "txbComPort",  {"8"},  {1, 8}},
        // A network device's bus ID: 0 to 29.
        {"frmComSet", "txbID",       {"29"}, {0, 29}},
        // The settings file to send: a path of any length, which scrolls.
        {"frmComSet", "txbFileName", {},     Text},
    };
    // clang-format on
    return rows;
}

}  // namespace valueboxes
