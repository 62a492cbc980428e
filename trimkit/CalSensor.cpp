/*
 * Reaches the device through gCalSensor, turning a missing connection, object level or node into
 * the object-not-set error at the point of access. `fits` bounds a value by a cell's bit mask or
 * byte width before a caller writes it.
 */
#include "trimkit/CalSensor.h"

#include <cmath>

#include "common/VbMath.h"
#include "common/mTools.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "trimkit/CalRunTime.h"

namespace TRIMKIT_NS {

using namespace MEMLINK_NS;

// A QPointer goes null when its QObject is destroyed, so sensor() detects a destroyed connection.
QPointer<ISensMem> gCalSensor;

ISensMem& CalSensor::sensor() {
    if (gCalSensor.isNull()) throw VbError::objectNotSet();
    return *gCalSensor;
}

std::shared_ptr<clsObjectLevel> CalSensor::objectLevel() {
    auto level = sensor().ObjectLevel();
    if (!level) throw VbError::objectNotSet();
    return level;
}

std::shared_ptr<voObjectNode> CalSensor::commonNode(clsObjectLevel& level, voCommonNodes name,
                                                    int16_t index) {
    std::shared_ptr<voObjectNode> node = level.CommonNode(name, index);
    if (!node) throw VbError::objectNotSet();
    return node;
}

std::shared_ptr<voArrayNode> CalSensor::arrayNode(const QString& key) {
    auto node = sensor().ArrayLevel()->GetNode(key);
    if (!node) throw VbError::objectNotSet();
    return node;
}

// Non-finite values are rejected before rounding. Rounding is half to even, so 255.5 becomes 256,
// and -0.4 becomes 0, which fits.
bool CalSensor::fits(const voArrayNode& cell, double value) {
    if (!std::isfinite(value)) return false;
    const double whole = vb::RoundHalfEven(value);
    double top = 0.0;
    if (cell.AdrMask() > 0) {
        int32_t mask = cell.AdrMask();
        // The mask shifted down to bit 0 gives the largest field value. Example: mask 0x0FF0
        // divided by its lowest bit 0x10 gives 255.
        top = static_cast<double>(mask / mTools::LowestSetBit(mask));
    } else {
        // Without a mask the unsigned range of the width applies: 2 bytes gives 65535. Widths
        // above 4 bytes are treated as 4.
        top = std::ldexp(1.0, 8 * std::min(cell.NrOfBytes(), 4)) - 1.0;
    }
    return whole >= 0.0 && whole <= top;
}

bool CalSensor::fits(const voObjectNode& node, double value) {
    return fits(*arrayNode(node.ArrayNodeKey()), value);
}

}  // namespace TRIMKIT_NS
