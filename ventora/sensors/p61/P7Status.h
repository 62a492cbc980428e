#pragma once

#include <QString>

namespace ventora::p61 {

// The status byte of a platform-7 device as the status row shows it: the
// texts of the set bits in table order, "OK" when none is set. Bit 1 means
// nothing to a technician and is never shown.
QString StatusByteText(int statusByte);
bool StatusByteIsOk(int statusByte);

}  // namespace ventora::p61
