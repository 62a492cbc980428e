// Compiled twice: as is for Trimkit, and through LiveReadingInstall2.cpp for
// Trimkit2.
#include <memory>

#include "trimkit/ui/QtLiveReading.h"
#include "ventora/app/ProgramDialogs.h"

namespace TRIMKIT_NS {

void InstallProgramLiveReading(bool install) {
    static std::unique_ptr<QtLiveReading> dialog;
    if (install) {
        if (!dialog) dialog = std::make_unique<QtLiveReading>();
        LiveReadingDialog::setCurrent(dialog.get());
    } else {
        LiveReadingDialog::setCurrent(nullptr);
        dialog.reset();
    }
}

}  // namespace TRIMKIT_NS
