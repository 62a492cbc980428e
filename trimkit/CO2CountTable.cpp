/*
 * Converts a gas concentration to a count by finding the table segment that holds it and
 * interpolating linearly, with 4096 counts per segment. `search` works on any source of points.
 * `deviceCount` supplies the 17 points from the object level's CO2 table nodes.
 */
#include "trimkit/CO2CountTable.h"

#include "common/VbError.h"
#include "common/VbMath.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "trimkit/CalSensor.h"

namespace TRIMKIT_NS {

float CO2CountTable::search(const PointReader& point, int segments, float sngUnit) {
    const double u = sngUnit;
    double result = 0.0;
    for (int i = 0; i < segments; ++i) {
        const double a = point(i);
        const double b = point(i + 1);
        if (a == b) throw VbError::invalidArgument();
        // The segment may run up or down. Example: point 3 = 2000 and point 4 = 1000 with u = 1500
        // gives (1500 - 2000) / (1000 - 2000) * 4096 + 12288 = 14336. With zero segments the loop
        // never runs and the result is 0.
        if ((b <= u && u <= a) || (a <= u && u <= b)) {
            result = vb::RoundHalfEven(vb::CSng((u - a) / (b - a) * 4096.0 + 4096.0 * i));
            break;
        }
        // Set again for every segment that misses, so 65535 survives only when no segment holds u.
        result = 65535.0;
    }
    if (result > 65536.0) result = 65536.0;
    if (result < 0.0) result = 0.0;
    return static_cast<float>(result);
}

float CO2CountTable::deviceCount(float sngUnit) {
    const auto level = CalSensor::objectLevel();
    // Each point is read from its node only when search asks for it, so a match in an early
    // segment leaves later nodes unread.
    const auto point = [&level](int i) {
        return vb::CSng(CalSensor::commonNode(*level, MEMLINK_NS::CO2Table, static_cast<int16_t>(i))
                            ->Value(false)
                            .toDouble());
    };
    return search(point, 16, sngUnit);
}

}  // namespace TRIMKIT_NS
