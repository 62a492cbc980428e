#include "trimkit/LiveReadingDialog.h"

#include "trimkit/ScriptedLiveReading.h"

namespace TRIMKIT_NS {

namespace {
LiveReadingDialog* installed = nullptr;
}  // namespace

LiveReadingDialog& LiveReadingDialog::current() {
    static ScriptedLiveReading fallback;
    return installed ? *installed : fallback;
}

void LiveReadingDialog::setCurrent(LiveReadingDialog* dialog) {
    installed = dialog;
}

}  // namespace TRIMKIT_NS
