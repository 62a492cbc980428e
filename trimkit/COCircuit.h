#pragma once

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// The CO probe's measuring circuit as a fixed resistor network: a raw count
// stands for a signal level, the signal level for a resistance of the
// sensing element. Constants exact as the circuit has them.
class COCircuit {
public:
    // Heater setting for an operating heater resistance (single precision).
    static float heaterSetting(float OHR);
    // Target count of the heater calibration for a resistance (single).
    static float heaterTarget(double R);
    // Resistance of the sensing element in wet air (RIWA) plus d, the
    // resistance the heater calibration aims at (single).
    static float heaterResistance(float RIWA, double d);
    // Resistance of a CO raw reading.
    static double resistance(double O);
    // Raw count of a resistance.
    static double count(double R);
    // Resistance at a count of the CO table.
    static double tableResistance(double n);
};

}  // namespace TRIMKIT_NS
