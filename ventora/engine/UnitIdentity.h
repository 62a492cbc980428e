#pragma once

#include <QString>
#include <optional>

#include "common/UnitIdentity.h"

namespace ventora {

using ::UnitIdentity;

// What an action says, instead of running, when another unit answers than the
// one its window was opened on.
QString AnotherUnitText(const UnitIdentity& connected);
// Its first part, which fits the line at a window's foot.
QString AnotherUnitLine(const UnitIdentity& connected);

// Whether what was read of the unit on the line can be the one expected: the
// same part byte, and the same serial number unless the look did not get as
// far as reading one (a part byte alone, or a unit that stopped answering
// half way, which what follows then meets itself).
bool CanBe(const UnitIdentity& answering, const UnitIdentity& expected);
// AnotherUnitText for the unit that answers when it cannot be the one
// expected; none when it can, or nothing answered.
std::optional<QString> AnotherUnitAnswers(const std::optional<UnitIdentity>& answering,
                                          const UnitIdentity& expected);

}  // namespace ventora
