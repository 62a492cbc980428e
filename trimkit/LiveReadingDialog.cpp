/*
 * Keeps the installed dialog in one file-scope pointer. current raises objectNotSet while that
 * pointer is null.
 */
#include "trimkit/LiveReadingDialog.h"

#include <utility>

#include "common/VbError.h"

namespace TRIMKIT_NS {

namespace {
LiveReadingDialog* installed = nullptr;
}  // namespace

LiveReadingDialog& LiveReadingDialog::current() {
    if (!installed) throw VbError::objectNotSet();
    return *installed;
}

LiveReadingDialog* LiveReadingDialog::setCurrent(LiveReadingDialog* dialog) {
    return std::exchange(installed, dialog);
}

}  // namespace TRIMKIT_NS
