#pragma once

#include <QString>
#include <array>
#include <optional>

namespace ventora::co2twa {

// The alarm states the monitor would report for values typed into the
// window. Texts are read as ParseNumber reads them, so a half-typed or empty
// box counts as the number it starts with (0 when none).
class Co2TwaSimulation {
public:
    struct Screen {
        std::array<QString, 5> levels;  // txbTolvanLevel(0..4)
        QString temperature;            // txbCHact(0)
        QString momentary;              // txbCHact(1)
        QString twa;                    // txbCHact(2)
        bool twaOnRow0 = false;         // cbxTWAonP0
    };

    // True: the row is in alarm; nothing: the row is not simulated (row 2).
    static std::array<std::optional<bool>, 5> AlarmStates(const Screen& screen);
};

}  // namespace ventora::co2twa
