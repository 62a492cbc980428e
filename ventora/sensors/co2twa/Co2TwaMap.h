#pragma once

#include <QString>
#include <array>
#include <optional>

// Where the CO2 TWA monitor (platform 5, variants 1 to 3) keeps the settings
// its window shows, as RAM image cells, and how a typed alarm level becomes
// the two thresholds of an alarm row. Pure functions on the RAM image; the
// window turns raw values into texts with the frame's channel conversions.
namespace ventora::co2twa {

// Channels of ValueToText / TextToValue / UnitText in this window.
inline constexpr int TempChannel = 0;
inline constexpr int Co2Channel = 1;
inline constexpr int TwaUnitChannel = 2;
inline constexpr int TwaChannel = 3;
// Format code the window gives the TWA channel at every refresh.
inline constexpr float TwaFormat = 15.0f;

// RAM image cells (device RAM address in the comment where it differs).
inline constexpr int CentralUnitCell = 14;  // bit 7: temperature alarm on a central unit
inline constexpr int TempValueCell = 20;    // 20, 21
inline constexpr int Co2ValueCell = 22;     // 22, 23
inline constexpr int TwaValueCell = 26;     // 26, 27
inline constexpr int DisplayModeCell = 31;
inline constexpr int AlarmRowsCell = 162;   // RAM 290: five rows of five cells
inline constexpr int RelayCell = 189;       // RAM 317, bits 0..4
inline constexpr int UnitCell = 205;        // RAM 333
inline constexpr int UnitCopyCell = 207;    // RAM 335
inline constexpr int IdCell = 208;          // RAM 336
inline constexpr int VariantCell = 226;     // RAM 354
inline constexpr int AlarmStateCell = 255;  // RAM 383, bits 0..4

// Row 0's channel cell holds this when row 0 watches the TWA value.
inline constexpr float TwaChoice = 3.0f;
inline constexpr float MomentaryChoice = 1.0f;
// Unit cell with the TWA choice stored; else the temperature unit.
inline constexpr float TwaUnitCode = 243.0f;
inline constexpr float FahrenheitCode = 32.0f;
inline constexpr float CelsiusCode = 16.0f;
// What a send always stores in the variant cell.
inline constexpr float SentVariant = 3.0f;

inline constexpr int AlarmRowCount = 5;

// One alarm row: which channel its level is shown in, which of its two
// thresholds is shown, and each threshold as the level plus an offset in raw
// units. The channel of row 0 is the TWA channel when the TWA choice is stored.
struct AlarmRow {
    const char* caption;
    int channel;
    bool showsFirst;
    int firstOffset;
    int secondOffset;
    int unitChannel;
};

// clang-format off
inline constexpr std::array<AlarmRow, AlarmRowCount> AlarmRows{{
    {"CO2 PRE ALARM:",   Co2Channel,  false,  -10,    0, Co2Channel},
    {"CO2 MAIN ALARM:",  Co2Channel,  false,  -10,    0, Co2Channel},
    {"CO2 TWA ALARM:",   Co2Channel,  false,    0,    0, TwaUnitChannel},
    {"TEMP ALARM LOW:",  TempChannel, true,     0,  100, TempChannel},
    {"TEMP ALARM HIGH:", TempChannel, false, -100,    0, TempChannel},
}};
// clang-format on

// The display modes by number; items 1 and 3 read otherwise while the TWA
// choice is stored. Item 0 never appears in the popup.
QString DisplayModeCaption(int mode, bool twaStored);
inline constexpr int DisplayModeCount = 5;

// Cell of row r's channel byte and of the high byte of its first and second
// threshold.
inline constexpr int ChannelCellOf(int row) {
    return AlarmRowsCell + 5 * row;
}
inline constexpr int FirstThresholdCellOf(int row) {
    return ChannelCellOf(row) + 1;
}
inline constexpr int SecondThresholdCellOf(int row) {
    return ChannelCellOf(row) + 3;
}

// Row 0's channel byte holds the TWA choice.
bool TwaStored();
// The channel a row's level is shown and read in, with the choice as the
// image holds it now.
int LevelChannel(int row);
// The channel whose unit a row's unit label shows: row 0's follows the
// channel its level is shown in.
int UnitChannel(int row);

// The two thresholds of a level (raw units, with the offset of 5000).
struct Thresholds {
    float first;
    float second;
};
Thresholds ThresholdsOf(int row, float level);
// The shown threshold of a row: the high cell's bits 0..6 and the low cell.
float ShownThreshold(int row);
// Stores a threshold into a high and low cell, the high cell's bit 7 kept;
// above 65535 counts as 65535, a negative value as its two's complement.
void StoreThreshold(int highCell, float threshold);
// Both thresholds of a row from a raw level.
void StoreLevel(int row, float level);
// The raw levels whose thresholds both fit the 15 bits a threshold keeps.
struct LevelWords {
    int lowest;
    int highest;
};
LevelWords LevelEnds(int row);

// Relay bits of the five rows.
bool RelayChosen(int row);
void SetRelayChosen(int row, bool on);
// Bit i of the alarm-state cell.
bool RowInAlarm(int row);
bool CentralUnitTempAlarmEnabled();

// The display-mode cell as a menu item, or nothing for a value without one.
std::optional<int> DisplayModeItem();

}  // namespace ventora::co2twa
