/*
 * Finds the folders the program reads from and writes to, finds files whatever their letter case,
 * and opens help pages with the desktop viewer. Each folder lookup tries an environment variable
 * first and then falls back in a fixed order. The data folder is created on every call, so callers
 * can write into it at once.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Dialogs.h"
#include "platform/UserSettings.h"

namespace AppPaths {

QString programFolder() {
    const QString env = qEnvironmentVariable("VENTORA_PROGRAM_DIR");
    if (!env.isEmpty()) return env;
    // applicationDirPath needs an application object; without one, the working folder is used.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString dataFolder() {
    QString folder = qEnvironmentVariable("VENTORA_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.ventora");
    QDir().mkpath(folder);
    return folder;
}

QString findCaseInsensitive(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    // An exact match is tried first. Only then are all files, hidden ones included, scanned, and
    // the first case-blind match in listing order wins: "help.htm" finds "HELP.HTM".
    if (dir.exists(fileName)) return dir.filePath(fileName);
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return QString();
}

bool openDocument(const QString& path) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
    // Otherwise the click would simply do nothing.
    Dialogs::current().messageBox(QStringLiteral("No viewer could be started for the help page %1.")
                                      .arg(QDir::toNativeSeparators(path)),
                                  Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation,
                                  UserSettings::applicationName());
    // The failure is reported through Dialogs::current(), which throws when no dialogs are
    // installed.
    return false;
}

}  // namespace AppPaths
