#include "platform/Dialogs.h"

#include <utility>

#include "common/LineEvents.h"
#include "common/VbError.h"

namespace {
Dialogs* g_installed = nullptr;
}  // namespace

Dialogs& Dialogs::current() {
    if (!g_installed) throw VbError::objectNotSet();
    // Whatever the technician is asked, he may move the cable meanwhile.
    LineEvents::asked();
    return *g_installed;
}

Dialogs* Dialogs::setCurrent(Dialogs* dialogs) {
    return std::exchange(g_installed, dialogs);
}
