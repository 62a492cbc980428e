#pragma once

#include <QString>
#include <functional>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// "Show the live reading": the modal dialog a technician watches while the
// sensor settles in a gas. The library asks through the dialog in force: the
// program installs the window (frmShowReading through QtLiveReading), tests a
// scripted one, so the library itself never touches Qt Widgets.
class LiveReadingDialog {
public:
    using Reader = std::function<float()>;

    virtual ~LiveReadingDialog() = default;

    // Shows the instruction (firstLine, then "wait until readings has
    // stabilized," and "then click next to continue or cancel to abort."),
    // the latest of `read` and a chart of the last ten, reading every 2
    // seconds, until the technician answers: true for "Next", false for
    // "Cancel".
    virtual bool showReadings(const QString& firstLine, const Reader& read) = 0;

    // The dialog in force for this library build.
    static LiveReadingDialog& current();
    // Installs one (null restores the scripted default); the caller keeps ownership.
    static void setCurrent(LiveReadingDialog* dialog);
};

// Installs a live-reading dialog for the life of a scope.
class ScopedLiveReading {
public:
    explicit ScopedLiveReading(LiveReadingDialog& d) { LiveReadingDialog::setCurrent(&d); }
    ~ScopedLiveReading() { LiveReadingDialog::setCurrent(nullptr); }
    ScopedLiveReading(const ScopedLiveReading&) = delete;
    ScopedLiveReading& operator=(const ScopedLiveReading&) = delete;
};

}  // namespace TRIMKIT_NS
