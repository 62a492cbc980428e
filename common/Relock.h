#pragma once

#include <functional>
#include <optional>

#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"

// Locking a unit that a record of common/UnlockedUnits.h names, and nothing
// else: the unit that answers is read first, and each attempt of the lock
// that follows a failed one waits for it to be read again (a write gate of
// its own, common/WriteGate.h).
namespace UnlockedUnits {

enum class LockAnswer { Acknowledged, Refused, Unanswered };
enum class Relock {
    NothingToLock,  // no record names the unit asked for (or any unit)
    Locked,
    Refused,
    Away,         // nothing answered
    AnotherUnit,  // another unit than the one asked for answers
};
enum class Asking { Once, EvenRefusing };

// Locks a unit that a record names, and nothing else. `expected`: the unit
// the caller talks to (a window's unit); none: whichever unit answers, when
// a record names it. `unitOnLine` reads the part byte and serial number of
// the unit that answers now; `sendLock` sends it the lock.
Relock relock(const std::optional<UnitIdentity>& expected,
              const std::function<std::optional<UnitIdentity>()>& unitOnLine,
              const std::function<LockAnswer()>& sendLock, Asking asking = Asking::Once);

// The lock a write that failed after its unlock sends, as well as it can:
// when the writing layer's image names the unit, to that unit only, the
// unit that answers now being read first (the cable may have moved);
// otherwise, with nothing to tell one unit from another, by `lockAnyway`.
void lockAfterFailedWrite(const UnitIdentity& unit,
                          const std::function<std::optional<UnitIdentity>()>& unitOnLine,
                          const std::function<LockAnswer()>& sendLock,
                          const std::function<void()>& lockAnyway);

}  // namespace UnlockedUnits
