#pragma once

#include <cstdint>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalProcedure;

// The CO2 calibrations of one procedure object: zero, background, offset and
// span. They work with one relation between the raw signal old, the zero
// parameter Z, the span parameter S, the temperature slope Ts, the detector
// temperature DT and the count c of the CO2 table:
//   c = 61440 - (61440 - old * Z / 2048) * (1 + DT * Ts / 65536) * S / 2048.
// Each calibration checks the value it computed against the device cell
// before its only write, which comes last.
class CO2Calibration {
public:
    explicit CO2Calibration(voCalProcedure& procedure) : m_procedure(procedure) {}

    void CO2ZeroCal();
    void CO2BackGroundCal();
    void CO2OffsetCal();
    void CO2SpanCal();

    // The raw signal averaged over 9 - CO2FracCurr lamp periods, one forced
    // reading after each full period.
    int32_t CalcOldAverage();

    // The count the relation gives for a zero parameter (singles throughout).
    static float countOf(float N1, float DT1, float Ts, float Span, float Zero);
    // Searches Zero by halving steps from 4096 until the count is met or the
    // step falls below 1E-12; 1012 when it ends more than half a count away.
    static void CalcZero(float N1, float DT1, float Ts, float Countgas1, float Span, float& Zero);

    // The pressure correction of a gas concentration (1 near 1012 hPa).
    static float pressureCorrected(float G, float P);

private:
    void offsetCal();
    void spanCal();
    // The count of a concentration: the product definition on platform 5,
    // the device table elsewhere.
    float countOfGas(float G);
    // Asks for the gas concentration; a cancel or an answer holding no
    // number is 32755.
    float askGas();

    voCalProcedure& m_procedure;
};

}  // namespace TRIMKIT_NS
