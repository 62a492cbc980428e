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

// The actions whose reads are looked at once they are over: a Read, a Save
// and a Load's read-back of the settings it wrote.
enum class ReadFor { Read, Save, ReadBack };
// What such an action says when the unit on the line changed during its
// reads, so that nothing of them was kept: `read` is what its reads took of
// the unit's identity, `atEnd` who answered the look at its end (none:
// nobody), `own` the unit its window was opened on. The units met are named
// by their serial numbers, the window's first; another unit still on the
// line is named first as the checks before an action name it.
QString ReadNotKeptText(ReadFor action, const UnitIdentity& read,
                        const std::optional<UnitIdentity>& atEnd, const UnitIdentity& own);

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
