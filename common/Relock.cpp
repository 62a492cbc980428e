#include "common/Relock.h"

#include <algorithm>
#include <vector>

#include "common/LineEvents.h"
#include "common/WriteGate.h"

namespace UnlockedUnits {

namespace {

// Sends the lock to the unit just read, and each of its attempts after one
// that failed only once the unit answering is read to be that unit again.
// What it answered; none when another unit answered meanwhile.
std::optional<LockAnswer> lockUnitJustRead(
    const UnitIdentity& unit, const std::function<std::optional<UnitIdentity>()>& unitOnLine,
    const std::function<LockAnswer()>& sendLock) {
    WriteGate gate(
        [&](int) {
            const std::optional<UnitIdentity> now = unitOnLine();
            WriteGate::Look look;
            look.unit = now;
            if (now && now->sameAs(unit))
                look.found = WriteGate::Look::Found::Expected;
            else if (now && (now->part != unit.part || now->serial))
                look.found = WriteGate::Look::Found::Another;
            return look;
        },
        1,
        WriteGate::Seen{{WriteGate::Look::Found::Expected, {}, unit},
                        LineEvents::countAtLastActivity()});
    const LockAnswer answer = sendLock();
    if (gate.refusal()) return std::nullopt;
    return answer;
}

bool wanted(const Record& record, Asking asking) {
    return record.named() && (asking == Asking::EvenRefusing || !record.refuses);
}

}  // namespace

Relock relock(const std::optional<UnitIdentity>& expected,
              const std::function<std::optional<UnitIdentity>()>& unitOnLine,
              const std::function<LockAnswer()>& sendLock, Asking asking) {
    forgetEndedElsewhere();
    if (expected) {
        const std::optional<Record> record = recordOf(*expected);
        if (!record || !wanted(*record, asking)) return Relock::NothingToLock;
        lookedFor(*expected);
    } else {
        const std::vector<Record> records = all();
        if (std::none_of(records.begin(), records.end(),
                         [asking](const Record& r) { return wanted(r, asking); }))
            return Relock::NothingToLock;
    }
    const std::optional<UnitIdentity> answering = unitOnLine();
    if (!answering) return Relock::Away;
    if (expected && answering->part != expected->part) return Relock::AnotherUnit;
    // It stopped answering before its serial number was read: it cannot be
    // told, and gets nothing.
    if (!answering->serial) return Relock::Away;
    if (expected && !answering->sameAs(*expected)) return Relock::AnotherUnit;
    // Without a unit asked for, the one that answers is locked only when a
    // record names it.
    const std::optional<Record> named = recordOf(*answering);
    if (!named || !wanted(*named, asking)) return Relock::NothingToLock;
    lookedFor(*answering);
    const std::optional<LockAnswer> answer = lockUnitJustRead(*answering, unitOnLine, sendLock);
    if (!answer) return Relock::AnotherUnit;
    switch (*answer) {
        case LockAnswer::Acknowledged:
            relocked(*answering);
            return Relock::Locked;
        case LockAnswer::Refused:
            // The lock's exchange may have run events: the record may be
            // gone already.
            if (!recordOf(*answering)) return Relock::NothingToLock;
            relockRefused(*answering);
            return Relock::Refused;
        case LockAnswer::Unanswered:
            break;
    }
    return Relock::Away;
}

void lockAfterFailedWrite(const UnitIdentity& unit,
                          const std::function<std::optional<UnitIdentity>()>& unitOnLine,
                          const std::function<LockAnswer()>& sendLock,
                          const std::function<void()>& lockAnyway) {
    if (unit.serial)
        relock(unit, unitOnLine, sendLock, Asking::EvenRefusing);
    else
        lockAnyway();
}

}  // namespace UnlockedUnits
