#pragma once

#include "common/NetworkId.h"
#include "ventora/engine/NumberRange.h"

namespace ventora::kit {

// The values a setting box takes: the range every typed number is held
// against (NumberRange), so that a box, a calibration answer and a dialog
// never disagree about a value.
using SettingRange = ventora::NumberRange;

// The network ID box of a window: a whole number from `lowest` (the lowest
// ID the unit's protocols reach, common/NetworkId.h) to the highest ID;
// anything else is refused, never brought to an ID.
inline SettingRange NetworkIdRange(int lowest) {
    return SettingRange(QStringLiteral("ID"), lowest, NetworkIds::Highest).wholeNumbers();
}

}  // namespace ventora::kit
