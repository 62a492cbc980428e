#pragma once

#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// The channel case byte gives each measurement channel (and each regulator
// register) its display scaling:
//   bits 0-1 decimals  0 none, 1 three (/1000), 2 two (/100), 3 one (/10)
//   bits 2-4 unit      0 none, 1 degC, 2 degF, 3 V, 4 ppm, 5 %, 6 g/kg, 7 none
//   bits 5-6 divisor   0 -> 1, 1 -> 10, 2 -> 16.375, 3 -> 163.02
//   bit 7    key flag
// Temperatures are stored in degrees Celsius whatever the unit says; the
// Fahrenheit step is chosen by the node's unit text, not by the field.
namespace CaseConversion {

// Raw channel value to display value: divisor (then rounded to a whole
// number), decimals, Fahrenheit (rounded to hundredths). Every step is held
// as a 32-bit float, as the device's maker computes it.
float toUser(float value, int32_t divisorField, int32_t decimalsField, bool fahrenheit);

// Display value to raw channel value: Fahrenheit, decimals, divisor, each
// step stored back into value (which ends unrounded); returns the value
// rounded to a whole number, halves to even.
float fromUser(float& value, int32_t decimalsField, int32_t divisorField, bool fahrenheit);

// The unit text of a unit field (0 to 7, anything above is no unit).
QString unitText(int32_t unitField);

// "°F", the unit text that switches the Fahrenheit step on.
QString fahrenheitUnit();

}  // namespace CaseConversion

}  // namespace MEMLINK_NS
