#pragma once

// The simulation images shipped with the program: one per device family and
// variant that has a window and an image the program's settings code can
// hold (platforms 7 and 8 have none), each read from the factory device of
// that family (tests/support/DeviceFamily.h), and "Last", the entry that
// opens the "last.set" of the window closed last (its own file is never read).
struct SimImage {
    const char* name;
    const char* family;
};

// clang-format off
inline constexpr SimImage kSimImages[] = {
    {"CO2 sensor, platform 5 variant 0",       "p5v0"},
    {"CO2 TWA monitor, platform 5 variant 1",  "p5v1"},
    {"CO2 TWA monitor, platform 5 variant 2",  "p5v2"},
    {"CO2 TWA monitor, platform 5 variant 3",  "p5v3"},
    {"Transmitter, platform 6 variant 0",      "p6v0"},
    {"Transmitter, platform 6 variant 1",      "p6v1"},
    {"Transmitter, platform 6 variant 2",      "p6v2"},
    {"Transmitter, platform 6 variant 3",      "p6v3"},
    {"Transmitter, platform 6 variant 4",      "p6v4"},
    {"Transmitter, platform 6 variant 5",      "p6v5"},
    {"CO2-O2 monitor, platform 61 variant 0",  "p61v0"},
    {"CO2 monitor, platform 61 variant 1",     "p61v1"},
    {"Last",                                   "p61v1"},
};
// clang-format on

// The central unit behind the entry "Zelvan".
inline constexpr const char* kZelvanFamily = "m7310";
