#pragma once

#include <QFileDevice>
#include <QString>
#include <optional>

#include "common/VbError.h"

// File-system failures as the run-time errors a VB client knows: 53 "File not
// found", 61 "Disk full", 70 "Permission denied", 75 "Path/File access error",
// 76 "Path not found".
class FileErrors {
public:
    static VbError fileNotFound();
    static VbError diskFull();
    static VbError permissionDenied();
    static VbError pathFileAccess();
    static VbError pathNotFound();

    // The error of a failed open, read or write of `file`.
    static VbError ofDevice(const QFileDevice& file, bool forWriting);
    // Why nothing can be written to `path`, known before anything is written:
    // a missing folder, a folder in the file's place, a read-only file. A file
    // counts as read-only when its owner may not write it, as Windows' read-only
    // flag does, even for a user whom the file system would let write it.
    static std::optional<VbError> ofWriteTarget(const QString& path);
};
