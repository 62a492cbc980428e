#pragma once

#include <cstdint>

#include "common/BuildVariant.h"

namespace SETSTORE_NS {

// The library-wide cancel flag shared by every ISetFile of this build:
// -1 when a cancel was asked for, 0 otherwise. The byte loops of saving and
// loading test it; the loop that sees it fails with 32755 and the failing
// call clears it.
extern int16_t gSetCancel;

inline uint8_t LoByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}
inline uint8_t HiByte(int32_t value) {
    return static_cast<uint8_t>((value & 0xFF00) / 256);
}

}  // namespace SETSTORE_NS
