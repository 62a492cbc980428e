#pragma once

#include <QString>
#include <optional>

#include "common/UnitIdentity.h"
#include "common/WriteGate.h"

namespace ventora {

using ::UnitIdentity;

// What an action says, instead of running, when another unit answers than the
// one its window was opened on.
QString AnotherUnitText(const UnitIdentity& connected);
// Its first part, which fits the line at a window's foot.
QString AnotherUnitLine(const UnitIdentity& connected);

// Whether what a poll read of the unit on the line can be the one expected:
// the same part byte, and the same serial number unless the look did not get
// as far as reading one (a part byte alone, or a unit that stopped answering
// half way).
bool CanBe(const UnitIdentity& answering, const UnitIdentity& expected);
// What a look before a write found (common/WriteGate.h): the unit expected
// only when its part byte and serial number were both read and are its
// own; another unit when either was read and is not; otherwise nothing
// known (nothing answered, or it stopped before its serial number), which a
// write never takes for the unit.
WriteGate::Look LookFor(const std::optional<UnitIdentity>& answering, const UnitIdentity& expected);
// AnotherUnitText for the unit that answers when it is another one; none
// when it is the one expected, or cannot be told.
std::optional<QString> AnotherUnitAnswers(const std::optional<UnitIdentity>& answering,
                                          const UnitIdentity& expected);

}  // namespace ventora
