#include "common/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

#include "common/FileErrors.h"

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Writes all of `bytes` to the open `file` and pushes them out of every
// buffer; the error of the first step that fails, if any.
std::optional<VbError> writeThrough(QFileDevice& file, const QByteArray& bytes, bool toDisk) {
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

}  // namespace

void FileWriter::replace(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (std::optional<VbError> error = FileErrors::ofWriteTarget(target)) throw *error;

    // The bytes go to a temporary file that only this write can hold (a
    // name no other file has, or none at all where the file system offers
    // unnamed files), never to a name a file of the technician's may have;
    // QSaveFile keeps the target's permissions and removes the temporary
    // file when the write is not committed.
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileErrors::ofDevice(file, true);
    if (std::optional<VbError> error = writeThrough(file, bytes, true)) {
        file.cancelWriting();
        throw *error;
    }
    if (!file.commit()) throw FileErrors::pathFileAccess();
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
