#pragma once

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalProcedure;

// Moves every word of table 0 by the same number of raw units, so that the
// device's space temperature (channel 4) reads the reference temperature.
class TemperatureOffset {
public:
    explicit TemperatureOffset(voCalProcedure& procedure) : m_procedure(procedure) {}

    // Sets the reference input back to not set when it ends, whatever the outcome.
    void SpaceTempOffsetAdjust();

private:
    void adjust();
    float askTemperature();

    voCalProcedure& m_procedure;
};

}  // namespace TRIMKIT_NS
