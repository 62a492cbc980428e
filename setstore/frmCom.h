#pragma once

#include <QString>
#include <optional>

#include "common/BuildVariant.h"

namespace SETSTORE_NS {

// The library's file dialog (the common dialog CD1 of its hidden window).
// One per library build, created on first use and kept, so the dialog
// remembers the last file name between calls. It asks through the dialogs in
// force (platform/Dialogs.h), never through widgets of its own.
class frmCom {
public:
    static frmCom& instance();

    QString Filter;
    QString InitDir;
    QString FileName;

    // The chosen full path (which becomes FileName), or none when cancelled.
    std::optional<QString> ShowOpen();
    std::optional<QString> ShowSave();

private:
    frmCom() = default;
    QString initialPath() const;
};

}  // namespace SETSTORE_NS
