#pragma once

namespace ventora {

class WindowTable;

// Enters every device window of the program into the window table.
void RegisterProgramWindows(WindowTable& table);

}  // namespace ventora
