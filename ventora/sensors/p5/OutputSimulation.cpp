/*
 * Computes the whole per cent, 0 to 100, that one output shows in simulated mode. It starts from
 * the base line, or from 0 for a digital output. It then adds the Contribution of each function
 * that feeds the output and has an input, clamping to -100..100 after each one, and adds the
 * trigger's level while the trigger runs.
 */
#include "ventora/sensors/p5/OutputSimulation.h"

#include <algorithm>

#include "common/VbMath.h"
#include "ventora/sensors/p5/FunctionShape.h"

namespace ventora::sensors::p5 {

int SimulateOutput(int j, const SimOutput& output, const std::array<SimFunction, 5>& functions,
                   const SimTrigger& trigger) {
    const auto idx = static_cast<size_t>(j);
    double sum = output.digital ? 0.0 : output.baseLine;
    for (const SimFunction& f : functions) {
        if (!f.feeds[idx] || !f.hasInput) continue;
        // Clamping after each function means order matters: with a base line of 20, contributions
        // of 90 then -30 give 100 - 30 = 70, not 80.
        sum = std::clamp(sum + Contribution(f.shape, f.input, f.a, f.b), -100.0, 100.0);
    }
    if (trigger.feeds[idx] && trigger.active) sum += trigger.level;
    sum = std::clamp(sum, -100.0, 100.0);
    if (output.digital) {
        // Between off and on the output keeps its state.
        if (sum > 0.0 && sum < 100.0) sum = output.previous;
        sum = sum == 100.0 ? 100.0 : 0.0;
    }
    return vb::CLng(std::clamp(sum, 0.0, 100.0));
}

}  // namespace ventora::sensors::p5
