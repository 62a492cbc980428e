/*
 * Computes what the four output boxes show in simulated mode. For each output, outputs starts at
 * the baseline and adds the contribution of every function routed to it, finding the function's
 * channel by its label caption. Trigger and digital-output levels, inversion, a 0..100 clamp and
 * digital mode follow, then rounding half to even.
 */
#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

#include <algorithm>
#include <cmath>

#include "common/VbMath.h"

namespace ventora::transmitter {

namespace {

float clampSigned(float v) {
    return std::clamp(v, -100.0f, 100.0f);
}

}  // namespace

float TransmitterSimulation::contribution(int shape, float t) {
    switch (shape) {
        // Each analogue shape shares its line with a digital one; for example, shape 8 at t = 0.25
        // gives 200 * 0.25 - 100 = -50.
        case 7:  // pctFPsignPslope
        case 0:  // pctFDigPsignPslope
            return 100.0f * t;
        case 6:  // pctFPsignNslope
        case 1:  // pctFDigPsignNslope
            return 100.0f - 100.0f * t;
        case 4:  // pctFNsignNslope
        case 3:  // pctFDigNsignNslope
            return -100.0f * t;
        case 5:  // pctFNsignPslope
        case 2:  // pctFDigNsignPslope
            return 100.0f * t - 100.0f;
        case 8:   // pctFPslope
        case 10:  // pctFDigPslope
            return 200.0f * t - 100.0f;
        case 9:   // pctFNslope
        case 11:  // pctFDigNslope
            return 100.0f - 200.0f * t;
        default:
            return 0.0f;
    }
}

std::array<int, 4> TransmitterSimulation::outputs(const Inputs& in) {
    std::array<int, 4> result{};
    for (int o = 0; o < 4; ++o) {
        const Output& output = in.outputs[o];
        float out = output.baseLine;
        for (const Function& f : in.functions) {
            if (!f.routed[o]) continue;
            const auto name = std::find(in.channelNames.begin(), in.channelNames.end(), f.channel);
            const auto ch = static_cast<std::size_t>(name - in.channelNames.begin());
            // A function whose caption is not among the names, or whose channel has no value, adds
            // nothing.
            if (name == in.channelNames.end() || ch >= in.channelValues.size()) continue;
            // Equal points give no transfer line: the function adds nothing.
            if (f.b == f.a) continue;
            float x = in.channelValues[ch];
            if (x > f.b) x = f.b;
            if (x < f.a) x = f.a;
            // With A at 400, B at 1400 and a value of 900, t is 0.5; values beyond the points are
            // held at the ends.
            const float t = (x - f.a) / (f.b - f.a);
            // Clamping after each addition means saturation depends on the order of the functions.
            out = clampSigned(out + contribution(f.shape, t));
        }
        if (output.triggerRouted && in.triggerActive) out = clampSigned(out + in.triggerLevel);
        if (output.digitalOutputRouted && in.digitalOutputOn)
            out = clampSigned(out + in.digitalLevel);
        // Applied before the 0..100 clamp, so a negative sum shows as its magnitude instead of 0.
        if (output.inverted) out = std::fabs(out);
        out = std::clamp(out, 0.0f, 100.0f);
        // In digital mode only 0 or 100 change the box; any value between keeps what it already
        // shows.
        if (output.digitalMode && out > 0.0f && out < 100.0f) out = output.shown;
        // Rounds half to even, so 50.5 shows 50 and 51.5 shows 52.
        result[o] = static_cast<int>(vb::RoundHalfEven(out));
    }
    return result;
}

}  // namespace ventora::transmitter
