#pragma once

#include <cstdint>

// The simulation images shipped with the program: one per device family and
// variant that has a window and an image the program's settings code can
// hold (platforms 7 and 8 have none), and "Last", the entry that opens the
// "last.set" of the window closed last (its own file is never read).
struct SimImage {
    const char* name;
    int platform;
    uint8_t part;
    int variant;
};

// clang-format off
inline constexpr SimImage kSimImages[] = {
    {"CO2 sensor, platform 5 variant 0",       5,  0xE8, 0},
    {"CO2 sensor, platform 5 variant 1",       5,  0xE8, 1},
    {"CO2 sensor, platform 5 variant 2",       5,  0xE8, 2},
    {"CO2 sensor, platform 5 variant 3",       5,  0xE8, 3},
    {"Transmitter, platform 6 variant 0",      6,  0xD8, 0},
    {"Transmitter, platform 6 variant 1",      6,  0xD8, 1},
    {"Transmitter, platform 6 variant 2",      6,  0xD8, 2},
    {"Transmitter, platform 6 variant 3",      6,  0xD8, 3},
    {"Transmitter, platform 6 variant 4",      6,  0xD8, 4},
    {"Transmitter, platform 6 variant 5",      6,  0xDD, 5},
    {"CO2-O2 monitor, platform 61 variant 0",  61, 0xD6, 0},
    {"CO2-O2 monitor, platform 61 variant 1",  61, 0xD6, 1},
    {"Last",                                   61, 0xD6, 1},
};
// clang-format on
