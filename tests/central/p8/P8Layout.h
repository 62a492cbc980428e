#pragma once

#include <cstdint>

#include "DeviceMemory.h"

// Where a platform-8 central unit with an 8192-byte EEPROM keeps its blocks:
// the block pointers in the EEPROM's last bytes, the product code 117 and
// the variant in the user-info block, and the copy of its part byte near the
// top.
inline void layOutCentralUnit(emu::DeviceMemory& d, int variant) {
    constexpr int kSize = 8192;
    constexpr int kUserInfo = 4096 + 64;
    auto word = [&d](int fromEnd, int value) {
        d.setEeprom(kSize + fromEnd,
                    {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    };
    word(-16, 4096);               // address codes
    word(-14, 0x0300);             // tables
    word(-12, 0x0400);             // menus
    word(-10, 0x0500);             // range parameters
    word(-8, kUserInfo);           // user info
    word(-6, kSize - 2048);        // TWA array
    d.setEeprom(0x0400 + 1, {1});  // one menu
    d.setEeprom(kUserInfo + 28, {117, static_cast<uint8_t>(variant)});
    d.setEeprom(8163, {0xA8});
}
