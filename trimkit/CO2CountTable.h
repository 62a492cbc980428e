#pragma once

#include <cstdint>
#include <functional>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// Concentration to count over a CO2 linearisation table: point i holds the
// concentration the device reports at the count 4096 * i (count 61440 is no
// CO2). The first segment in index order that holds the concentration
// decides; a flat segment met before it is error 5, a concentration that no
// segment holds gives 65535; the result is clamped to 0..65536.
class CO2CountTable {
public:
    using PointReader = std::function<float(int point)>;

    static float search(const PointReader& point, int segments, float sngUnit);

    // Over the 17 points of the common nodes CO2Table of gCalSensor.
    static float deviceCount(float sngUnit);
};

}  // namespace TRIMKIT_NS
