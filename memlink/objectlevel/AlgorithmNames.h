#pragma once

#include <cstdint>
#include <span>

#include "common/BuildVariant.h"
#include "memlink/objectlevel/ValueNames.h"

namespace MEMLINK_NS {

// The numbered algorithms a device of platform 7 or 8 can run in the places
// of its algorithm chain, by number. The number inside a name is not the
// algorithm number: only the number given with each entry links a name to the
// device. 20 numbers between 0 and 126 have no name.
std::span<const ValueName> AlgorithmNames();

}  // namespace MEMLINK_NS
