#pragma once

#include "common/VbError.h"

// The errors of the settings-file container itself. The numbers and texts
// are the settings-file library's, so a client sees the same error whether
// the library or the program's own settings module read the file.
namespace setfile {

namespace SetFileErrorNumber {
inline constexpr int Format = 1024;
inline constexpr int UnknownPackType = 1302;
inline constexpr int TooBig = 1305;
inline constexpr int Cancel = 32755;
}  // namespace SetFileErrorNumber

VbError setFileError();          // 1024 "Setfile error"
VbError setFileChecksumError();  // 1024 "Setfile checksum is wrong"
VbError unknownPackTypeError();  // 1302 "Unknown file package type"
VbError tooBigError();           // 1305, packs beyond the 16-bit byte count
VbError cancelError();           // 32755 "Cancel was selected"

}  // namespace setfile
