/*
 * Shows open and save dialogs through the current Dialogs. Each starts from a path made of
 * FileName and InitDir. A chosen path is kept in FileName, so the next dialog starts there.
 */
#include "setstore/frmCom.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Dialogs.h"

namespace SETSTORE_NS {

frmCom& frmCom::instance() {
    static frmCom dialog;
    return dialog;
}

QString frmCom::initialPath() const {
    if (FileName.isEmpty()) return InitDir;
    // InitDir "/data" with FileName "a.Set" gives "/data/a.Set"; an absolute FileName is used
    // alone.
    if (QFileInfo(FileName).isAbsolute() || InitDir.isEmpty()) return FileName;
    return QDir(InitDir).filePath(FileName);
}

std::optional<QString> frmCom::ShowOpen() {
    auto chosen = Dialogs::current().openFileName(QString(), Filter, initialPath());
    if (chosen) FileName = *chosen;
    return chosen;
}

std::optional<QString> frmCom::ShowSave() {
    auto chosen = Dialogs::current().saveFileName(QString(), Filter, initialPath());
    if (chosen) FileName = *chosen;
    return chosen;
}

}  // namespace SETSTORE_NS
