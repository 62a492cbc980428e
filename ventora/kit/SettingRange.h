#pragma once

#include "ventora/engine/NumberRange.h"

namespace ventora::kit {

// The values a setting box takes: the range every typed number is held
// against (NumberRange), so that a box, a calibration answer and a dialog
// never disagree about a value.
using SettingRange = ventora::NumberRange;

}  // namespace ventora::kit
