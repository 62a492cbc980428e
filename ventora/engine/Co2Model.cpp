/*
 * Evaluates the CO2 model's curve, turning any exponential that leaves the double range into a
 * VbError overflow so callers that catch VbError see an error instead of an infinite value.
 */
#include "ventora/engine/Co2Model.h"

#include <cmath>

#include "common/VbError.h"
#include "common/VbMath.h"

namespace ventora {

namespace {

double exponential(long double exponent) {
    const double e = std::exp(static_cast<double>(exponent));
    // std::exp returns infinity instead of failing on a too-large exponent, hence the explicit
    // check.
    if (!std::isfinite(e)) throw VbError::overflow();
    return e;
}

}  // namespace

float Co2Model::F(float x) const {
    const long double b = B;
    const long double d = D;
    const long double e1 = exponential(b * x);
    const long double e2 = exponential(b * d * x);
    const long double e3 = exponential(b * d * d * x);
    const long double a = A;
    const long double c = C;
    const long double e = E;
    const long double f = a * e1 + c * e2 + e * e3 + 1.0L - a - c - e;
    return vb::CSng(static_cast<double>(f));
}

}  // namespace ventora
