#include "common/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <optional>

#include "common/FileErrors.h"

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Writes all of `bytes` to the open `file` and pushes them out of every
// buffer; the error of the first step that fails, if any.
std::optional<VbError> writeThrough(QFile& file, const QByteArray& bytes, bool toDisk) {
    const qint64 written = file.write(bytes);
    // A write cut short without an error is a file system that took what it
    // had room for.
    if (written >= 0 && written < bytes.size() && file.error() == QFileDevice::NoError)
        return FileErrors::diskFull();
    if (written != bytes.size() || !file.flush()) return FileErrors::ofDevice(file, true);
#ifdef Q_OS_UNIX
    // A file system that cannot sync (EINVAL) has nothing to report; one that
    // finds no room for delayed blocks only says so here.
    if (toDisk && ::fsync(file.handle()) != 0 && errno != EINVAL) {
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return FileErrors::diskFull();
        return FileErrors::pathFileAccess();
    }
#else
    Q_UNUSED(toDisk);
#endif
    return std::nullopt;
}

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

QString FileWriter::temporaryPath(const QString& path) {
    return path + QStringLiteral(".tmp");
}

void FileWriter::replace(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (std::optional<VbError> error = FileErrors::ofWriteTarget(target)) throw *error;

    const QString temporary = temporaryPath(target);
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw FileErrors::ofDevice(file, true);
    if (std::optional<VbError> error = writeThrough(file, bytes, true)) {
        file.close();
        QFile::remove(temporary);
        throw *error;
    }
    file.close();
    if (QFileInfo::exists(target)) QFile::setPermissions(temporary, QFile::permissions(target));

    std::error_code failed;
    std::filesystem::rename(nativePath(temporary), nativePath(target), failed);
    if (failed) {
        QFile::remove(temporary);
        throw FileErrors::pathFileAccess();
    }
}

void FileWriter::append(const QString& path, const QByteArray& bytes) {
    if (std::optional<VbError> error = FileErrors::ofWriteTarget(path)) throw *error;
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw FileErrors::ofDevice(file, true);
    const qint64 before = file.size();
    const std::optional<VbError> error = writeThrough(file, bytes, false);
    if (!error) return;
    file.resize(before);
    file.close();
    if (!existed) QFile::remove(path);
    throw *error;
}
