/*
 * Decides for each alarm row whether the typed values would trip it. Rows 0 and 1 alarm at or
 * above their level, with row 0 comparing the TWA value when that choice is ticked and the
 * momentary value otherwise. Row 3 alarms at or below its level and row 4 at or above. Row 2 is
 * left unsimulated.
 */
#include "ventora/sensors/co2twa/Co2TwaSimulation.h"

#include "ventora/engine/Common.h"

namespace ventora::co2twa {

std::array<std::optional<bool>, 5> Co2TwaSimulation::AlarmStates(const Screen& s) {
    const auto number = [](const QString& text) { return Common::ParseNumber(text); };
    const float level0 = number(s.levels[0]);
    const float level1 = number(s.levels[1]);
    const float level3 = number(s.levels[3]);
    const float level4 = number(s.levels[4]);
    const float temperature = number(s.temperature);
    const float momentary = number(s.momentary);
    const float row0Value = s.twaOnRow0 ? number(s.twa) : momentary;
    return {row0Value >= level0, momentary >= level1, std::nullopt, temperature <= level3,
            temperature >= level4};
}

}  // namespace ventora::co2twa
