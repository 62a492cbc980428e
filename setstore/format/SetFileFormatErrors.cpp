/*
 * Builds the container's errors from SetFileErrorNumber; a malformed file and a bad checksum share
 * 1024 and differ only in their text.
 */
#include "setstore/format/SetFileFormatErrors.h"

namespace setfile {

VbError setFileError() {
    return VbError(SetFileErrorNumber::Format, QStringLiteral("Setfile error"));
}

VbError setFileChecksumError() {
    return VbError(SetFileErrorNumber::Format, QStringLiteral("Setfile checksum is wrong"));
}

VbError unknownPackTypeError() {
    return VbError(SetFileErrorNumber::UnknownPackType,
                   QStringLiteral("Unknown file package type"));
}

// The limit is layout::kMaxPackBytes, the largest 16-bit byte count.
VbError tooBigError() {
    return VbError(SetFileErrorNumber::TooBig,
                   QStringLiteral("Setfile too big: the packs exceed 65535 bytes"));
}

VbError cancelError() {
    return VbError(SetFileErrorNumber::Cancel, QStringLiteral("Cancel was selected"));
}

}  // namespace setfile
