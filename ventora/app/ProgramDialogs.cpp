/*
 * Installs the Qt dialogs and the live-reading dialog of both library builds for the object's
 * life, and removes them in reverse order when it is destroyed.
 */
#include "ventora/app/ProgramDialogs.h"

#include "platform/widgets/QtDialogs.h"

namespace ventora {

ProgramDialogs::ProgramDialogs() : m_dialogs(std::make_unique<QtDialogs>()) {
    Dialogs::setCurrent(m_dialogs.get());
    trimkit::InstallProgramLiveReading(true);
    trimkit2::InstallProgramLiveReading(true);
}

ProgramDialogs::~ProgramDialogs() {
    trimkit2::InstallProgramLiveReading(false);
    trimkit::InstallProgramLiveReading(false);
    Dialogs::setCurrent(nullptr);
}

}  // namespace ventora
