#pragma once

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalProcedure;

// Builds table 3, the relative humidity of the probe's signal, from the
// probe's zero offset and slope: each point holds the humidity in hundredths
// of a percent at its signal, to a tenth of a percent, within 0..10000.
class HumidityCalibration {
public:
    explicit HumidityCalibration(voCalProcedure& procedure) : m_procedure(procedure) {}

    // Sets both inputs back to not set when it ends, whatever the outcome.
    void SpaceRH_Cal();

    // The entry of a point for a zero offset Z and a slope S.
    static float entry(int point, float Z, float S);

private:
    void calibrate();

    voCalProcedure& m_procedure;
};

}  // namespace TRIMKIT_NS
