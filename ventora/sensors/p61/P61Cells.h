#pragma once

#include <array>

// Where the platform-61 and platform-7 devices keep the settings and live
// values that frm61 shows: EEPROM byte addresses (EEImage cells) and RAM
// image cells. A 16-bit value sits high byte first.
namespace ventora::p61 {

// Platform 61, both variants.
inline constexpr int IdCell61 = 32;
// Display positions 1 and 2 in the low and high nibble of the first cell,
// positions 3 and 4 in those of the second.
inline constexpr std::array<int, 2> DisplayCells61{50, 51};

// One alarm level of the platform-61 alarm panel (variant 0 only): its word
// and the channel whose scale the raw value is in. Bytes 82 and 83 between
// the O2 levels belong to something else.
struct LevelCells {
    int high;
    int low;
    int channel;
};
// clang-format off
inline constexpr std::array<LevelCells, 4> Alarm061Levels{{
    {76, 77, 5},  // CO2 pre alarm
    {78, 79, 5},  // CO2 main alarm
    {80, 81, 6},  // O2 pre alarm
    {84, 85, 6},  // O2 main alarm
}};
// clang-format on

// Platform 7, variants 1 and 2.
inline constexpr int IdCell7 = 16;
inline constexpr int DisplayCell7 = 385;  // + position, one code a byte
// Display codes the platform-7 read-back may store: the device takes no
// display code above 8.
inline constexpr int LastDisplayCode7 = 8;
inline constexpr int AlarmRecord7 = 834;  // + 6 * row
inline constexpr int AlarmRecordSize7 = 6;
inline constexpr int AlarmChannel7 = 925;  // + 2 * row; the high nibble is not ours
inline constexpr int VariantCell7 = 1023;
// The window always sends this variant byte: a device that reported
// variant 1 is brought to variant 2.
inline constexpr float SentVariant7 = 2.0f;

// Offsets inside a platform-7 alarm record.
inline constexpr int RecordLevelHigh = 0;
inline constexpr int RecordLevelLow = 1;
inline constexpr int RecordSlope = 2;  // bit 7: 1 = falling ("<")
inline constexpr int RecordSlopeWordHigh = 4;
inline constexpr int RecordSlopeWordLow = 5;

// Live values in the RAM image, both platforms: temperature, CO2, O2 words,
// then the platform-7 status byte.
inline constexpr std::array<int, 3> ValueCells{20, 22, 24};
inline constexpr std::array<int, 3> ValueChannels{4, 5, 6};
inline constexpr int StatusCell7 = 67;

}  // namespace ventora::p61
