#pragma once

class QApplication;

namespace ventora {

// The whole program in an application already made: its dialogs, window
// table and start-up sequence, then the event loop until the sequence ends
// the program. Returns the loop's exit status.
int RunProgram(QApplication& application);

}  // namespace ventora
