/*
 * Defines the shared program variables with their start values. It also resets them for tests and
 * resolves help page paths.
 */
#include "ventora/engine/ProgramState.h"

#include <QDir>
#include <QFileInfo>

#include "platform/AppPaths.h"
#include "ventora/engine/snscom.h"

namespace ventora {

int32_t ActionCode = 0;
QString StatusText;
bool CancelFlag = false;
uint8_t ProgressPercent = 0;
QString ActionText;
QString AppPath;
int16_t UpdatePeriod = 0;
QPointer<QObject> CurrentForm;

void ResetProgramState() {
    ActionCode = 0;
    StatusText.clear();
    CancelFlag = false;
    ProgressPercent = 0;
    ActionText.clear();
    AppPath.clear();
    UpdatePeriod = 0;
    CurrentForm = nullptr;
    // The unlocked units, kept in snscom, are cleared as well.
    UnlockedUnits::clear();
}

QString HelpPagePath(const QString& page) {
    const QDir folder(AppPath.isEmpty() ? AppPaths::programFolder() : AppPath);
    const QString path = folder.filePath(page);
    const QFileInfo where(path);
    // The search runs in the page's own folder, so "Support/help9.html" is looked for, ignoring
    // case, inside Support.
    const QString found = AppPaths::findCaseInsensitive(where.path(), where.fileName());
    return found.isEmpty() ? path : found;
}

}  // namespace ventora
