#pragma once

#include <cstdint>
#include <optional>

#include "VoBusDeviceFrames.h"

// What a device's own bytes say about it: the part byte (RAM address 65)
// names the platform and the command set; the platform names the address
// layout; the EEPROM size code sits near the top of the EEPROM.
namespace emu {

inline constexpr int kPartByteAddress = 65;

std::optional<int> platformOfPart(std::uint8_t part);
std::optional<vobus::CommandSet> commandSetOfPart(std::uint8_t part);
vobus::AddressLayout addressLayoutOf(int platform);
// A part byte of the platform, for tests that only care about the platform.
std::optional<std::uint8_t> typicalPartOf(int platform);

// n for an EEPROM of 1024 * 2^n bytes; empty for other sizes.
std::optional<std::uint8_t> eepromSizeCode(int eepromSize);
// Where the device keeps its size code.
int eepromSizeCodeAddress(int eepromSize);

}  // namespace emu
