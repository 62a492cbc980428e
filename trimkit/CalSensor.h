#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {
class clsObjectLevel;
class voArrayNode;
class voObjectNode;
}  // namespace MEMLINK_NS

namespace TRIMKIT_NS {

// The connection object last given to any ISensCalibration of this library
// build; every catalogue, procedure and live-reading dialog of the process
// works on it. It belongs to the client: once the client destroys it, using
// it is the missing-object error.
extern QPointer<MEMLINK_NS::ISensMem> gCalSensor;

// The ways the calibrations reach the device through gCalSensor.
class CalSensor {
public:
    // The connection object; the missing-object error when there is none.
    static MEMLINK_NS::ISensMem& sensor();
    static std::shared_ptr<MEMLINK_NS::clsObjectLevel> objectLevel();

    // A common node of the object level; the missing-object error where the
    // connected platform's tree has none.
    static std::shared_ptr<MEMLINK_NS::voObjectNode> commonNode(MEMLINK_NS::clsObjectLevel& level,
                                                                MEMLINK_NS::voCommonNodes name,
                                                                int16_t index = 0);

    // A register-map cell by key (1110 when the map has none).
    static std::shared_ptr<MEMLINK_NS::voArrayNode> arrayNode(const QString& key);

    // Whether a whole number fits the cell: under its bit mask, or within the
    // unsigned range of its width.
    static bool fits(const MEMLINK_NS::voArrayNode& cell, double value);
    // The same for the cell behind an object node.
    static bool fits(const MEMLINK_NS::voObjectNode& node, double value);
};

}  // namespace TRIMKIT_NS
