#pragma once

#include <QByteArray>
#include <QString>

#include "setstore/format/SetFileHooks.h"
#include "setstore/format/SetFileImage.h"

namespace setfile {

// Turns settings into the bytes of a settings file and puts them on disk.
//
// Packs go out in ascending order of type; types outside 1..50 are left out.
// Contents whose packs would exceed the 16-bit byte count (65535 bytes after
// the header) are refused with 1305 before anything runs: the format cannot
// carry them, and a wrapped count would only make the file unreadable.
class SetFileWriter {
public:
    static QByteArray encode(const SetFileImage& image, const SetFileHooks& hooks = {});
    // Writes through a temporary file in the same folder that replaces `path`
    // only once it is complete: a failed or cancelled write keeps the old file.
    static void write(const QString& path, const SetFileImage& image,
                      const SetFileHooks& hooks = {});
    // The number of bytes after the header that encode would produce.
    static qint64 packBytes(const SetFileImage& image);
};

}  // namespace setfile
