#pragma once

#include <QFileDevice>
#include <QString>

#include "common/VbError.h"

// File-system failures as the run-time errors a VB client knows: 53 "File not
// found", 76 "Path not found", 70 "Permission denied", 61 "Disk full",
// 75 "Path/File access error".
namespace setfile {

VbError fileNotFoundError();
// The error of a failed open, read or write of `file`.
VbError fileSystemError(const QFileDevice& file, bool forWriting);

}  // namespace setfile
