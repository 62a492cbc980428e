#pragma once

#include <QString>

namespace ventora::p61 {

// The status byte of a platform-7 device as the status row shows it: the
// texts of the set bits in table order, each on a line of its own so that
// every condition reads whole and the first, the most severe, comes first;
// "OK" when none is set. Bit 1 means nothing to a technician and is never
// shown.
QString StatusByteText(int statusByte);
bool StatusByteIsOk(int statusByte);
// How many conditions the status byte can report at once: the lines the
// status row makes room for.
inline constexpr int StatusConditionCount = 7;

}  // namespace ventora::p61
