#pragma once

namespace ventora {

// The CO2 sensor model: the normalised signal at concentration x is
// F(x) = A·e^(B·x) + C·e^(B·D·x) + E·e^(B·D²·x) + 1 − A − C − E, so F(0) = 1
// and the signal falls as the concentration rises.
struct Co2Model {
    float A = 0.0f;
    float B = 0.0f;
    float C = 0.0f;
    float D = 0.0f;
    float E = 0.0f;

    // Products and sums in extended precision, each exponential as a double,
    // the result as a Single. An exponential or a result beyond the range of
    // its type is the overflow error 6 (VbError).
    float F(float x) const;
};

}  // namespace ventora
