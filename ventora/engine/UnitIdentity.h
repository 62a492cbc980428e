#pragma once

#include <QString>

#include "common/UnitIdentity.h"

namespace ventora {

using ::UnitIdentity;

// What an action says, instead of running, when another unit answers than the
// one its window was opened on.
QString AnotherUnitText(const UnitIdentity& connected);
// Its first part, which fits the line at a window's foot.
QString AnotherUnitLine(const UnitIdentity& connected);

}  // namespace ventora
