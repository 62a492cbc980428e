#pragma once

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalProcedure;

// The CO probe's heater: the start setting from the operating heater
// resistance, and the search for the setting at which the CO raw reading
// (channel 13) settles in a window around the target of the resistance in
// wet air, logged reading by reading.
//
// On any failure both inputs of the procedure are set back to not set.
class COHeaterCalibration {
public:
    explicit COHeaterCalibration(voCalProcedure& procedure) : m_procedure(procedure) {}

    void COHeaterStart();
    void COHeaterCal();

    static constexpr int kMaxPasses = 20;

private:
    void start();
    void calibrate();
    // The heater setting of an input resistance; 1011 for an input not set
    // or a setting outside 0..65535 (limitToCell: above 65535 becomes 65535).
    float setting(const char* key, bool limitToCell);

    voCalProcedure& m_procedure;
};

}  // namespace TRIMKIT_NS
