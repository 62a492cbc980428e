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

    // The dialog in force for this library build. With none installed it
    // raises error 91 (object not set), as the dialogs do: a calibration
    // must not go on from a reading that nobody watched settle.
    static LiveReadingDialog& current();
    // Installs one (null uninstalls it) and returns the one it replaces; the
    // caller keeps ownership.
    static LiveReadingDialog* setCurrent(LiveReadingDialog* dialog);
};

// Installs a live-reading dialog for the life of a scope, then restores the
// one that was in force before.
class ScopedLiveReading {
public:
    explicit ScopedLiveReading(LiveReadingDialog& d)
        : m_previous(LiveReadingDialog::setCurrent(&d)) {}
    ~ScopedLiveReading() { LiveReadingDialog::setCurrent(m_previous); }
    ScopedLiveReading(const ScopedLiveReading&) = delete;
    ScopedLiveReading& operator=(const ScopedLiveReading&) = delete;

private:
    LiveReadingDialog* m_previous;
};

}  // namespace TRIMKIT_NS
