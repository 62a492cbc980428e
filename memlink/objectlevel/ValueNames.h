#pragma once

#include <cstdint>
#include <span>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// A name given to a raw value of a node (an enumeration entry as the tree
// builders add it).
struct ValueName {
    int32_t value;
    const char* text;
};

// The value-name lists of the platform-7 and platform-8 object trees.
enum class ValueNameList : uint8_t {
    None,
    ErrorMask,
    EepromSize,
    CommunicationOption,
    SpaceTempSensor,
    ProbeCO2Range,
    CO2SensorNr,
    ExtraProbe,
    TopTerminalBlock,
    BottomJumperBlock,
    DisplayAndPushButtons,
    Box,
    OutputMode,
    Algorithms,  // AlgorithmNames(), added by FillAlgorithmEnums
};

// The entries of a list in the order they are added; empty for None.
std::span<const ValueName> ValueNames(ValueNameList list);

}  // namespace MEMLINK_NS
