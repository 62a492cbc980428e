#pragma once

#include <QByteArray>
#include <QString>

#include "setstore/format/SetFileHooks.h"
#include "setstore/format/SetFileImage.h"

namespace setfile {

// Reads a settings file back into its packs, in file order.
//
// A file must add up: its byte count is its length after the header, its
// packs fill exactly those bytes, and every pack lies inside the file; any
// file that does not is "Setfile error" (1024), so nothing is ever read past
// the end. A wrong checksum is 1024 "Setfile checksum is wrong", a pack type
// above 30 is 1302, the same type twice is the duplicate-key error 457. The
// format byte, offset 6 and the reserved bytes are not looked at.
class SetFileReader {
public:
    static SetFileImage decode(const QByteArray& bytes, const SetFileHooks& hooks = {});
    static SetFileImage read(const QString& path, const SetFileHooks& hooks = {});
};

}  // namespace setfile
