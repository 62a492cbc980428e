#pragma once

#include <span>

#include "common/BuildVariant.h"
#include "memlink/objectlevel/ObjectRow.h"

namespace MEMLINK_NS {

// The platform-5 CO2 sensor: RAM values only, always the same 33 nodes.
std::span<const ObjectRow> ObjectTreeP5();

// The platform-7 transmitters and the platform-8 central units: one table,
// each row marked with the trees it belongs to.
std::span<const ObjectRow> ObjectTreeP7P8();

}  // namespace MEMLINK_NS
