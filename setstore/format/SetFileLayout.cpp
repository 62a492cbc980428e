/*
 * Byte 1 of 8 gives 12.5, which rounds half to even to 12.
 */
#include "setstore/format/SetFileLayout.h"

#include <algorithm>

#include "common/VbMath.h"

namespace setfile::layout {

int progressPercent(double index, double count) {
    return static_cast<int>(std::min(100.0, vb::RoundHalfEven(index / count * 100.0)));
}

}  // namespace setfile::layout
