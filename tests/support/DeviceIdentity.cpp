/*
 * Decodes a part byte into platform and command set through one family range table, maps platforms
 * to an address layout and a representative part byte, and locates the EEPROM size code. Both part
 * lookups go through rowOf, so they agree on any byte.
 */
#include "DeviceIdentity.h"

#include <array>

namespace emu {

namespace {

using vobus::CommandSet;

struct FamilyRow {
    int firstFamily;
    int lastFamily;
    int platform;
    CommandSet commandSet;
};

// Families are the part byte's upper five bits.
// clang-format off
constexpr std::array kFamilies{
    FamilyRow{12, 12, 5,  CommandSet::Variant2},
    FamilyRow{13, 15, 5,  CommandSet::Variant1},
    FamilyRow{19, 19, 8,  CommandSet::Variant2},
    FamilyRow{20, 22, 8,  CommandSet::Variant2},
    FamilyRow{23, 24, 7,  CommandSet::Variant2},
    FamilyRow{26, 26, 61, CommandSet::Variant2},
    FamilyRow{27, 27, 6,  CommandSet::Variant1},
    FamilyRow{28, 28, 5,  CommandSet::Variant2},
    FamilyRow{29, 31, 5,  CommandSet::Variant1},
};
// clang-format on

constexpr std::uint8_t kRefusedPart = 255;

const FamilyRow* rowOf(std::uint8_t part) {
    // Checked first because 255 is family 31, which the last row would otherwise claim.
    if (part == kRefusedPart) return nullptr;
    // Keeps the upper five bits: part 160 gives family 20, which the 20 to 22 row maps to platform
    // 8.
    const int family = (part & 0xF8) / 8;
    for (const FamilyRow& row : kFamilies)
        if (family >= row.firstFamily && family <= row.lastFamily) return &row;
    return nullptr;
}

}  // namespace

std::optional<int> platformOfPart(std::uint8_t part) {
    const FamilyRow* row = rowOf(part);
    if (!row) return std::nullopt;
    return row->platform;
}

std::optional<vobus::CommandSet> commandSetOfPart(std::uint8_t part) {
    const FamilyRow* row = rowOf(part);
    if (!row) return std::nullopt;
    return row->commandSet;
}

// Any platform other than 7 or 8, unknown ones included, gets the short layout.
vobus::AddressLayout addressLayoutOf(int platform) {
    return platform == 7 || platform == 8 ? vobus::AddressLayout::Long
                                          : vobus::AddressLayout::Short;
}

std::optional<std::uint8_t> typicalPartOf(int platform) {
    switch (platform) {
        case 5:
            return 232;
        case 6:
            return 216;
        case 61:
            return 208;
        case 7:
            return 184;
        case 8:
            return 160;
        default:
            return std::nullopt;
    }
}

std::optional<std::uint8_t> eepromSizeCode(int eepromSize) {
    // 8192 matches at n = 3; 3000 passes 2048, then 4096 exceeds it and the result is empty.
    for (std::uint8_t n = 0; n < 16; ++n) {
        const long size = 1024L << n;
        if (size == eepromSize) return n;
        if (size > eepromSize) break;
    }
    return std::nullopt;
}

int eepromSizeCodeAddress(int eepromSize) {
    // Never above eepromSize - 1, so it indexes inside the EEPROM: for 8192 it is 0x1FE9 (8169).
    return (eepromSize - 1) & 0xFFE9;
}

}  // namespace emu
