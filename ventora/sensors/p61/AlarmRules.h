#pragma once

#include <array>
#include <optional>

// How frm61 works out the alarm states it shows. The devices do not report
// them: the window compares the values it shows with the levels it shows,
// strictly (a value equal to its level is not in alarm).
namespace ventora::p61 {

// The platform-61 alarm panel: which channel row each level row compares and
// in which direction.
struct Alarm061Rule {
    int valueRow;  // txbCHact row: 1 CO2, 2 O2
    bool above;    // alarm above the level, else below it
};
// clang-format off
inline constexpr std::array<Alarm061Rule, 4> Alarm061Rules{{
    {1, true},   // CO2 pre alarm
    {1, true},   // CO2 main alarm
    {2, false},  // O2 pre alarm
    {2, false},  // O2 main alarm
}};
// clang-format on

inline bool InAlarm(float value, float level, bool above) {
    return above ? value > level : value < level;
}

// The channel row whose value a platform-7 alarm row of that channel code
// compares: temperature, CO2 or O2. A row of any other code has no value
// on this window and takes no part in the alarm states.
inline std::optional<int> ValueRowOfChannel7(int code) {
    if (code >= 4 && code <= 6) return code - 4;
    return std::nullopt;
}

// Rows 0 and 2 drive the pre-alarm box, rows 1 and 3 the main-alarm box.
inline bool IsPreAlarmRow7(int row) {
    return row % 2 == 0;
}

}  // namespace ventora::p61
