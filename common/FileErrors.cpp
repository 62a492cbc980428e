/*
 * Builds the VB-numbered file errors and maps a failed write target or QFileDevice onto them.
 * Checks of the path come first, so a missing folder or file decides the error before anything the
 * device itself reports.
 */
#include "common/FileErrors.h"

#include <QDir>
#include <QFileInfo>

VbError FileErrors::fileNotFound() {
    return VbError(53, QStringLiteral("File not found"));
}
VbError FileErrors::diskFull() {
    return VbError(61, QStringLiteral("Disk full"));
}
VbError FileErrors::permissionDenied() {
    return VbError(70, QStringLiteral("Permission denied"));
}
VbError FileErrors::pathFileAccess() {
    return VbError(75, QStringLiteral("Path/File access error"));
}
VbError FileErrors::pathNotFound() {
    return VbError(76, QStringLiteral("Path not found"));
}

std::optional<VbError> FileErrors::ofWriteTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) return pathNotFound();
    // A target that does not exist yet raises no error once its folder exists.
    if (!info.exists()) return std::nullopt;
    if (info.isDir()) return pathFileAccess();
    if (!info.isWritable() || !info.permission(QFileDevice::WriteOwner)) return permissionDenied();
    return std::nullopt;
}

VbError FileErrors::ofDevice(const QFileDevice& file, bool forWriting) {
    const QFileInfo info(file.fileName());
    if (!info.absoluteDir().exists()) return pathNotFound();
    if (forWriting) {
        if (std::optional<VbError> target = ofWriteTarget(file.fileName())) return *target;
    } else if (!info.exists()) {
        return fileNotFound();
    }
    switch (file.error()) {
        case QFileDevice::PermissionsError:
            return permissionDenied();
        case QFileDevice::ResourceError:
        case QFileDevice::WriteError:
            return diskFull();
        case QFileDevice::OpenError:
            // A failed open is a permission error only when the folder (for writing) or the file
            // (for reading) refuses access; otherwise it falls through to error 75.
            if (forWriting ? !QFileInfo(info.absolutePath()).isWritable() : !info.isReadable())
                return permissionDenied();
            break;
        default:
            break;
    }
    // Every other device error, including none at all, ends as error 75.
    return pathFileAccess();
}
