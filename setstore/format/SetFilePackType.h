#pragma once

#include <cstdint>

namespace setfile {

// The pack types that settings files carry.
enum PackType : uint16_t {
    RamImage = 1,          // platform 5: RAM 0..111, then RAM 256..383 (240 bytes)
    Platform6Eeprom = 10,  // platform 6: EEPROM 0..511
    EepromValues = 11,     // platforms 61, 7, 8: one byte per EEPROM address
    EepromMasks = 12,      // platforms 61, 7, 8: one mask byte per EEPROM address
    FileLocks = 13,        // condition list
    FileWarnings = 14,     // condition list
    Platform6Masks = 15,   // platform 6: 30 zero bytes, then the masks of EEPROM 0..511
};

// Platform-5 RAM pack: the first 112 bytes are RAM 0..111, the next 128 are
// RAM 256..383, so byte k >= 112 holds RAM address k + 144.
inline constexpr int kRamImageLowCount = 112;
inline constexpr int kRamImageHighCount = 128;
inline constexpr int kRamImageHighStart = 256;
inline constexpr int kRamImageGap = kRamImageHighStart - kRamImageLowCount;
// Platform-6 packs.
inline constexpr int kPlatform6EepromSize = 512;
inline constexpr int kPlatform6MaskPadding = 30;
// Condition list: a 2-byte count, then records of block, address (2), bit mask.
inline constexpr int kConditionCountSize = 2;
inline constexpr int kConditionRecordSize = 4;

}  // namespace setfile
