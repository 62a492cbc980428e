#pragma once

#include <memory>

class QtDialogs;

namespace ventora {

// The Qt implementations of the message, input and file boxes and of the
// calibration libraries' live-reading dialog (both library builds), in force
// for the life of the object. The program makes one before anything asks.
class ProgramDialogs {
public:
    ProgramDialogs();
    ~ProgramDialogs();
    ProgramDialogs(const ProgramDialogs&) = delete;
    ProgramDialogs& operator=(const ProgramDialogs&) = delete;

private:
    std::unique_ptr<QtDialogs> m_dialogs;
};

}  // namespace ventora

namespace trimkit {
// Installs the program's live-reading dialog for this library build (false
// removes it again).
void InstallProgramLiveReading(bool install);
}  // namespace trimkit
namespace trimkit2 {
void InstallProgramLiveReading(bool install);
}  // namespace trimkit2
