/*
 * Finds the 15 concentrations of a span table by stepping x up and down until F(x)^L meets each
 * point's target, working from the last point to the first.
 */
#include "ventora/engine/SpanTableSearch.h"

#include <cmath>

#include "common/Clock.h"

namespace ventora {

std::optional<std::array<float, 15>> SearchSpanPoints(const Co2Model& model, double L,
                                                      const std::function<double(double)>& target) {
    constexpr double kTolerance = 0.0001;
    constexpr float kTop = 9999.0f;
    std::array<float, 15> points{};
    float x = 0.0f;
    // Points run from 14 down to 0, and x carries over, so each search starts where the previous
    // one ended; point 14 targets count 57344.
    for (int i = 14; i >= 0; --i) {
        const double t = target(4096.0 * i);
        float width = 100.0f;
        float direction = 1.0f;
        for (;;) {
            Clock::current().yield();
            const float f = model.F(x);
            if (!(f > 0.0f)) return std::nullopt;
            const double e = std::pow(static_cast<double>(f), L) - t;
            if (std::fabs(e) < kTolerance) break;
            if (e > 0 && direction < 0) {
                width /= 2.0f;
                direction = 1.0f;
            }
            if (e < 0 && direction > 0) {
                width /= 2.0f;
                direction = -1.0f;
            }
            const float next = x + width * direction;
            // Past float resolution the search would stand still for ever.
            if (next == x) break;
            x = next;
            if (!(x <= kTop)) break;
        }
        points[i] = x;
    }
    return points;
}

}  // namespace ventora
