#pragma once

#include <array>
#include <cstdint>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalProcedure;

// The CO probe's zero, and its zero and span with humidity compensation.
// Everything is computed and checked before the first cell is sent, so a
// calibration that fails leaves the device as it was.
class COZeroSpanCalibration {
public:
    explicit COZeroSpanCalibration(voCalProcedure& procedure) : m_procedure(procedure) {}

    void COZeroCal();
    void COAHZeroSpanCal();

    // The eleven inputs of the zero/span calibration.
    struct Inputs {
        double SG = 0;  // span gas concentration
        double Osg = 0, AHsg = 0;
        double Odry = 0, AHdry = 0;
        double Onorm = 0, AHnorm = 0;
        double Owet = 0, AHwet = 0;
        double Ozero = 0, AHzero = 0;
    };
    // What the zero/span calibration sends: the zero parameter, the
    // compensation factor and the 17 words of the CO table.
    struct Result {
        int32_t zero = 0;
        int32_t compensation = 0;
        std::array<int32_t, 17> table{};
    };
    // Checks the inputs and computes the result; 1011, 1012, 1013 or 1014
    // when a value is out of its range.
    static Result compute(const Inputs& in);
    // The word stored for a table point p at count x: the cap at 15000, a
    // negative value as its complement to 65535, point 0 always 15000.
    static double storedPoint(double p, int32_t x);

    // The smallest compensation factor the build accepts.
    static constexpr double kMinCompensation = VENTORA_IS_LEGACY_BUILD ? 350 : 300;

private:
    Inputs readInputs();

    voCalProcedure& m_procedure;
};

}  // namespace TRIMKIT_NS
