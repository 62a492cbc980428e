/*
 * Finds the concentration of each count 61440, 57344 and so on down to 0, highest first. While the
 * count is above the target and no overshoot has happened, x grows with a doubling step. Once the
 * count drops below the target, the step halves each round, moving x up while above and down while
 * below, until the count matches exactly. Each point restarts from the last x, with step 100 and a
 * fresh step counter.
 */
#include "trimkit/Table05Generator.h"

#include <cmath>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "trimkit/CalRunTime.h"
#include "trimkit/clsErrors.h"

namespace TRIMKIT_NS {

namespace {

double curve(const ProductDefinition& d, double x) {
    const double a = d.A, b = d.B, c = d.C, dd = d.D, e = d.E;
    return a * std::exp(b * x) + c * std::exp(b * dd * x) + e * std::exp(b * dd * dd * x) + 1.0 -
           a - c - e;
}

}  // namespace

int32_t Table05Generator::count(const ProductDefinition& def, double x) {
    const double f0 = curve(def, def.Tmax);
    return vb::CLng(CalRunTime::divide(curve(def, x) - f0, 1.0 - f0) * 61440.0);
}

void Table05Generator::generate(const ProductDefinition& def, std::span<float> table) {
    double x = 0.0;
    double step = 10.0;
    int32_t target = 61440;
    bool overshot = false;
    int steps = 0;
    while (target >= 0) {
        Clock::current().yield();
        if (++steps > kMaxStepsPerPoint) clsErrors::Raise(clsErrors::CantCalibrateSensorType);
        const int32_t y = count(def, x);
        if (y < target) overshot = true;
        if (!overshot && y > target) {
            x += step;
            step *= 2.0;
        }
        if (overshot) {
            if (y > target) {
                step /= 2.0;
                x += step;
            } else if (y < target) {
                step /= 2.0;
                x -= step;
            }
        }
        if (y == target) {
            // Target 61440 is point 15 and 0 is point 0; the loop ends when the target goes
            // negative.
            const size_t point = static_cast<size_t>(target / 4096);
            if (point >= table.size()) throw VbError::subscriptOutOfRange();
            table[point] = vb::CSng(vb::Fix(x));
            step = 100.0;
            overshot = false;
            target -= 4096;
            steps = 0;
        }
    }
}

}  // namespace TRIMKIT_NS
