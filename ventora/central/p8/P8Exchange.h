#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// How the platform-8 central unit's cells become the window's texts and back:
// temperatures, alarm levels, relay words, display sequence codes and the ID
// box. Pure functions, so every rule can be checked without a unit.
namespace ventora::P8Exchange {

// What an alarm row's level is measured in.
enum class LevelKind { CO2, TWA, Temperature };

// One alarm row of the window, top to bottom.
struct AlarmRow {
    const char* caption;
    int cell;  // n of eaRegPar0_n / eaRegPar1_n
    LevelKind kind;
    int unitChannel;  // channel whose unit the row's unit label shows
    int relayCode;    // what a relay word's slot holds for this row
};

// clang-format off
inline constexpr std::array<AlarmRow, 5> kAlarmRows{{
    {"CO2 PRE ALARM:",   5, LevelKind::CO2,         5, 5},
    {"CO2 MAIN ALARM:",  7, LevelKind::CO2,         5, 7},
    {"CO2 TWA ALARM:",   6, LevelKind::TWA,         8, 6},
    {"TEMP ALARM LOW:",  4, LevelKind::Temperature, 4, 4},
    {"TEMP ALARM HIGH:", 8, LevelKind::Temperature, 4, 8},
}};
// clang-format on

// Relay boxes per relay: one per alarm row and the hidden box that stands
// for the code every relay word carries in its lowest slot.
inline constexpr int kRelayBoxes = 6;
inline constexpr int kHiddenRelayBox = 5;
inline constexpr int kHiddenRelayCode = 9;
inline constexpr int kRowsPerRelay = 3;

// Output P0's algorithm: momentary CO2 or the TWA.
inline constexpr int32_t kP0Momentary = 37301;
inline constexpr int32_t kP0TWA = 37302;

// The unit caption that means Fahrenheit; any other caption means Celsius.
QString FahrenheitCaption();
QString CelsiusCaption();
bool IsFahrenheit(const QString& unitCaption);

// A raw temperature (hundredths of a degree Celsius, signed 16 bits) as
// shown, rounded to 2 decimals.
double TemperatureShown(int32_t raw, bool fahrenheit);
// A shown temperature as the unit stores it: hundredths of a degree Celsius
// rounded halves to even, as a 16-bit two's complement (0..65535). Error 6
// when the hundredths do not fit 16 signed bits.
int32_t TemperatureRaw(double shown, bool fahrenheit);

// An alarm row's level cell as shown, and a typed level as the cell's word
// (error 6 when it does not fit a 16-bit cell).
double LevelShown(LevelKind kind, int32_t raw, bool fahrenheit);
int32_t LevelRaw(LevelKind kind, double typed, bool fahrenheit);
// The words at the two ends of what a level cell holds, as LevelShown reads
// it: the CO2 and TWA levels unsigned, the temperatures signed.
struct LevelWords {
    int32_t lowest;
    int32_t highest;
};
LevelWords LevelEnds(LevelKind kind);

// The relay word of the ticked rows (rows 0..4): 9 in the lowest slot, then
// the codes of the first three ticked rows in row order; further rows are
// left out.
int32_t RelayWord(const std::array<bool, 5>& ticked);
// The box a slot code ticks; nothing for the codes 10..15 no row uses.
std::optional<int> BoxOfSlotCode(int code);
// The boxes the three upper slots of a relay word tick, low slot first.
std::vector<int> BoxesOfRelayWord(int32_t word);

// The display sequence's choices: 4 "Temp", 5 "CO2", 8 "CO2 TWA" and, on a
// unit with a weight channel, 11 "Weight".
std::vector<int> DisplayCodes(bool weight);
// The caption of a display code; empty for a code without a choice.
QString DisplayCaption(int code, bool weight);
// The code of a shown caption; nothing for a caption of no choice.
std::optional<int> DisplayCode(const QString& caption, bool weight);

// The ID box's text as an ID (TypedNetworkId): the unit speaks both
// protocols, so 1 to 29 (common/NetworkId.h); nothing for any other text.
std::optional<int> NetworkId(const QString& typed);

// What a send writes back into a cell that may hold what no control can
// show (an erased unit): the cell as held while its control still shows what
// the cell gave it, else the value of the control.
int32_t RelayCellToSend(const std::array<bool, 5>& ticked, int32_t held);
int32_t P0CellToSend(bool twa, int32_t held);
// The unit field of TEMP's case: 2 Fahrenheit, 1 Celsius.
int32_t UnitCellToSend(bool fahrenheit, int32_t held);
// The ID box: the held ID while the box shows it, else NetworkId of the text.
std::optional<int> IdCellToSend(const QString& shown, int32_t held);

// Whether a simulated row is in alarm: the level reached from below, or for
// a low limit from above.
bool SimulatedAlarm(float level, float value, bool lowLimit);

}  // namespace ventora::P8Exchange
