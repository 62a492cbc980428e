#pragma once

#include <span>

#include "common/BuildVariant.h"
#include "trimkit/ProductDefinition.h"

namespace TRIMKIT_NS {

// The 16-point CO2 table of a platform-5 sensor from its definition curve
// F(x) = A e^(Bx) + C e^(BDx) + E e^(BD^2 x) + 1 - A - C - E: the count of a
// concentration x is (F(x) - F(Tmax)) / (1 - F(Tmax)) * 61440, and point i
// holds the whole part of a concentration whose count is 4096 * i.
class Table05Generator {
public:
    // Search steps allowed for one point: a curve too steep for the count to
    // be met exactly would otherwise search for ever.
    static constexpr int kMaxStepsPerPoint = 2000;

    // Fills points 15 down to 0; points found before a failure stay. A table
    // without the indices 0..15 is error 9; a point not found within the
    // step limit is 1002.
    static void generate(const ProductDefinition& def, std::span<float> table);

    // The count of a concentration (to the nearest integer).
    static int32_t count(const ProductDefinition& def, double x);
};

}  // namespace TRIMKIT_NS
