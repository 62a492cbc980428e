#pragma once

#include <cstdint>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"

// How the procedures read their inputs.
namespace TRIMKIT_NS::CalInput {

// The value of an input the technician has not entered.
inline constexpr int16_t kNotSet = -32767;

inline VbVariant notSet() {
    return VbVariant(static_cast<int>(kNotSet));
}

// An input's number: Empty is 0, a text is read in the user's number format
// (or the invariant one); a text that is no number is error 13.
double number(const VbVariant& value);

// Exactly the not-set value (a text reading -32767 included).
bool isNotSet(const VbVariant& value);

}  // namespace TRIMKIT_NS::CalInput
