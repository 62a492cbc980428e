#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DeviceMemory.h"
#include "DeviceProfile.h"

// Platform-6 transmitter-controllers as the tests meet them: what each
// variant and firmware build keeps in EEPROM and RAM, put into the program's
// memory images (as if read) or into an emulated device.
struct Transmitter {
    const char* name;
    std::uint8_t config;  // the part byte, RAM 65
    int variant;          // what the frame's GetVariant answers
    std::uint8_t e173, e165, e90;
};

// clang-format off
inline constexpr Transmitter kTransmitters[] = {
    {"Variant0",        0xDE, 0, 6, 1, 0},
    {"Variant0Swapped", 0xDF, 0, 6, 1, 0},
    {"Variant1",        0xDE, 1, 1, 1, 0},
    {"Variant1Swapped", 0xDF, 1, 1, 1, 0},
    {"Variant2",        0xDE, 2, 2, 1, 1},
    {"Variant3",        0xDE, 3, 3, 1, 0},
    {"Variant4",        0xDE, 4, 0, 0, 0},
    {"Variant5",        0xDD, 5, 5, 1, 0},
};
// clang-format on

// Fitted channels of the standard device: Temp (2), RH (6), CO2 (11) and the
// error byte (13).
inline constexpr std::uint8_t kFittedStandard = 0x11;  // EEPROM 98
inline constexpr std::uint8_t kNoCO = 0x04;            // EEPROM 158: CO2 fitted, CO not

struct TransmitterMemory {
    std::array<std::uint8_t, 512> eeprom{};
    std::array<std::uint8_t, 384> ram{};
};

// The standard device of a variant: channels above, case bytes with units,
// a function table (P1..P6 on CO2 from 400 to 1400 ppm), outputs and panels
// holding distinct values, live values in RAM.
TransmitterMemory memoryOf(const Transmitter& t);

// As if the whole EEPROM and the configuration byte had been read.
void loadImages(const TransmitterMemory& m);
void loadDevice(emu::DeviceMemory& device, const TransmitterMemory& m);
emu::DeviceProfile profileOf(const Transmitter& t);

std::string caseName(const Transmitter& t);
