/*
 * Closed-form conversions through one resistor network, kept in single or double precision as each
 * caller needs. A count n stands for the level 0.375 + 4.125 * n / 65536; `resistance`, `count`
 * and `tableResistance` map between that level and the element's resistance. Every denominator
 * goes through `divide`, so a zero one raises the run-time error instead of giving infinity.
 */
#include "trimkit/COCircuit.h"

#include "common/VbMath.h"
#include "trimkit/CalRunTime.h"

namespace TRIMKIT_NS {

using CalRunTime::divide;

// The setting is linear in the divider ratio a = OHR / (OHR + 3.3). Rp is the three resistors in
// parallel.
float COCircuit::heaterSetting(float OHR) {
    const float a = vb::CSng(divide(OHR, OHR + 3.3));
    const float Rp = vb::CSng(1.0 / (1.0 / 56000 + 1.0 / 2700 + 1.0 / 39000));
    const float k = vb::CSng(39000.0 / 47200.0);
    return vb::CSng((a - Rp / 2700.0) / (k * Rp / (65536.0 * 56000.0)));
}

// Unlike the others, this scales by 65535, so the level 4.5 maps to the full count 65535.
float COCircuit::heaterTarget(double R) {
    const float V = vb::CSng(R * 5 * 1000 / 3636000000.0);
    return vb::CSng((V - 0.375) * 65535 / 4.125);
}

float COCircuit::heaterResistance(float RIWA, double d) {
    return vb::CSng(divide(226920005632.0, RIWA) + d + 36000 + 330000);
}

double COCircuit::resistance(double O) {
    return divide(226920005632.0,
                  (O * 4.125 / 65536 + 0.375) * 36000 * 101000 / 5000 - 36000 - 330000);
}

double COCircuit::count(double R) {
    const double V = (divide(620000, R) + 1) * (1000.0 / 101000 * 5) * (330000.0 / 36000 + 1);
    return (V - 0.375) / 4.125 * 65536;
}

// Solves the same network as count for R: tableResistance(count(R)) returns R.
double COCircuit::tableResistance(double n) {
    const double V = n * 4.125 / 65536 + 0.375;
    const double Rm = (1000.0 + 100000) * (36000 * V) / (1000.0 * 5);
    return divide(36000.0 * 620000 + 620000.0 * 330000, Rm - 36000 - 330000);
}

}  // namespace TRIMKIT_NS
