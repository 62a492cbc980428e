/*
 * Maps a failed file operation to a run-time error number: the folder is checked first, then, for
 * reads, the file's existence, then the device's error code, with 75 for anything left over.
 */
#include "setstore/format/FileSystemError.h"

#include <QDir>
#include <QFileInfo>

namespace setfile {

VbError fileNotFoundError() {
    return VbError(53, QStringLiteral("File not found"));
}

VbError fileSystemError(const QFileDevice& file, bool forWriting) {
    const QFileInfo info(file.fileName());
    if (!info.absoluteDir().exists()) return VbError(76, QStringLiteral("Path not found"));
    if (!forWriting && !info.exists()) return fileNotFoundError();
    switch (file.error()) {
        case QFileDevice::PermissionsError:
            return VbError(70, QStringLiteral("Permission denied"));
        case QFileDevice::ResourceError:
        case QFileDevice::WriteError:
            return VbError(61, QStringLiteral("Disk full"));
        case QFileDevice::OpenError:
            // A failed open is 70 only when the folder (writing) or the file (reading) is not
            // accessible; otherwise it falls through to 75.
            if (forWriting ? !QFileInfo(info.absolutePath()).isWritable() : !info.isReadable())
                return VbError(70, QStringLiteral("Permission denied"));
            break;
        default:
            break;
    }
    return VbError(75, QStringLiteral("Path/File access error"));
}

}  // namespace setfile
