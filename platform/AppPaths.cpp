#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace AppPaths {

QString programFolder() {
    const QString env = qEnvironmentVariable("VENTORA_PROGRAM_DIR");
    if (!env.isEmpty()) return env;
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
    if (dir.exists(fileName)) return dir.filePath(fileName);
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return QString();
}

bool openDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace AppPaths
