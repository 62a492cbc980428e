#pragma once

#include "ventora/engine/NumberRange.h"

namespace ventora::kit {

// The values a setting box takes: the range every typed number is held
// against (NumberRange), so that a box, a calibration answer and a dialog
// never disagree about a value.
using SettingRange = ventora::NumberRange;

// The network ID box of every window: a number, which its commit brings
// within 0 to 29 itself.
inline SettingRange NetworkIdRange() {
    return SettingRange(QStringLiteral("ID"), 0, 29).clamping();
}

}  // namespace ventora::kit
