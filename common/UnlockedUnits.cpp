#include "common/UnlockedUnits.h"

#include <algorithm>

#include "common/LineEvents.h"
#include "common/WriteGate.h"

namespace UnlockedUnits {

namespace {

std::vector<Record>& records() {
    static std::vector<Record> all;
    return all;
}

Keeper*& keeper() {
    static Keeper* current = nullptr;
    return current;
}

// A layer's unit is its record's when both name the same unit; a unit whose
// serial number was never read is told apart by where it was written.
bool matches(const Record& record, const UnitIdentity& unit, const Place& place) {
    if (record.named() || unit.serial) return record.unit.sameAs(unit);
    return record.unit.part == unit.part && record.place == place;
}

std::vector<Record>::iterator find(const UnitIdentity& unit, const Place& place) {
    auto& all = records();
    return std::find_if(all.begin(), all.end(),
                        [&](const Record& r) { return matches(r, unit, place); });
}

std::vector<Record>::iterator findNamed(const UnitIdentity& unit) {
    auto& all = records();
    return std::find_if(all.begin(), all.end(),
                        [&](const Record& r) { return r.unit.sameAs(unit); });
}

std::optional<QString>& keepFailure() {
    static std::optional<QString> why;
    return why;
}

bool handOver(Record& record) {
    const std::optional<QString> failure = keeper()->keep(record);
    record.unkept = failure.has_value();
    if (failure) keepFailure() = failure;
    return !failure;
}

void kept(Record& record) {
    if (!keeper() || !record.named() || !handOver(record)) return;
    // The store takes writes again: what it could not hold before goes in.
    for (Record& other : records())
        if (other.unkept && !handOver(other)) return;
    keepFailure().reset();
}

void end(std::vector<Record>::iterator it) {
    const Record record = *it;
    records().erase(it);
    if (keeper() && record.named()) keeper()->drop(record);
}

void markRefusing(Record& record) {
    record.writing = false;
    record.lockAwaitsLook = false;
    if (record.refuses) return;
    record.refuses = true;
    record.told = false;
    kept(record);
}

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
        1, WriteGate::Seen{{WriteGate::Look::Found::Expected, {}, unit}, LineEvents::count()});
    const LockAnswer answer = sendLock();
    if (gate.refusal()) return std::nullopt;
    return answer;
}

}  // namespace

State Record::state() const {
    if (refuses) return State::RefusesLock;
    return acknowledged ? State::Unlocked : State::MayBeUnlocked;
}

void setKeeper(Keeper* k) {
    keeper() = k;
}

std::optional<QString> notKept() {
    const auto& all = records();
    if (std::none_of(all.begin(), all.end(), [](const Record& r) { return r.unkept; }))
        return std::nullopt;
    return keepFailure();
}

void unlockGoing(const UnitIdentity& unit, const Place& place) {
    if (find(unit, place) != records().end()) return;
    Record record{unit, place, false, false, true, false};
    record.ours = true;
    record.unlockUnderWay = true;
    records().push_back(record);
    kept(records().back());
}

void unlockTaken(const UnitIdentity& unit, const Place& place, bool acknowledged) {
    auto it = find(unit, place);
    if (it == records().end()) {
        records().push_back({unit, place, acknowledged, false, true, false, true});
        kept(records().back());
        return;
    }
    it->unlockUnderWay = false;
    // Unlocked again: whatever it said before, it may take writes now.
    const bool changed = it->place != place || (acknowledged && !it->acknowledged) || it->refuses;
    it->place = place;
    it->acknowledged = it->acknowledged || acknowledged;
    it->refuses = false;
    it->writing = true;
    it->lockAwaitsLook = false;
    it->ours = true;
    if (changed) {
        it->told = false;
        kept(*it);
    }
}

void unlockNotTaken(const UnitIdentity& unit, const Place& place) {
    const auto it = find(unit, place);
    if (it != records().end() && it->unlockUnderWay) end(it);
}

void writeLocked(const UnitIdentity& unit, const Place& place) {
    // Once the write failed, the unit that acknowledged its lock may be
    // another one: only a lock sent after reading who answers ends it. A
    // record that names no unit can never be checked so; the lock's answer
    // is all there is to go by.
    const auto it = find(unit, place);
    if (it == records().end() || !(it->writing || !it->named())) return;
    // The cable may have moved since the gate last looked: whose lock it was
    // is known once the gate looks again.
    if (it->named() && WriteGate::confirmsLocks())
        it->lockAwaitsLook = true;
    else
        end(it);
}

void lockConfirmed(const std::optional<UnitIdentity>& answering) {
    auto& all = records();
    for (auto it = all.begin(); it != all.end();) {
        if (it->lockAwaitsLook && (!answering || it->unit.sameAs(*answering))) {
            const Record record = *it;
            it = all.erase(it);
            if (keeper()) keeper()->drop(record);
        } else {
            ++it;
        }
    }
}

void locksUnconfirmed() {
    for (Record& record : records()) {
        if (!record.lockAwaitsLook) continue;
        record.lockAwaitsLook = false;
        // Only a lock sent after reading who answers ends it now.
        record.writing = false;
    }
}

std::optional<UnitIdentity> awaitingConfirmation() {
    const auto it = std::find_if(records().begin(), records().end(),
                                 [](const Record& r) { return r.lockAwaitsLook; });
    if (it == records().end()) return std::nullopt;
    return it->unit;
}

void writeFailed(const UnitIdentity& unit, const Place& place) {
    const auto it = find(unit, place);
    if (it != records().end()) it->writing = false;
}

void lockRefused(const UnitIdentity& unit, const Place& place) {
    const auto it = find(unit, place);
    if (it != records().end()) markRefusing(*it);
}

State stateOf(const UnitIdentity& unit, const Place& place) {
    const auto it = find(unit, place);
    return it == records().end() ? State::Locked : it->state();
}

Relock relock(const std::optional<UnitIdentity>& expected,
              const std::function<std::optional<UnitIdentity>()>& unitOnLine,
              const std::function<LockAnswer()>& sendLock, Asking asking) {
    forgetEndedElsewhere();
    auto wanted = [asking](const Record& r) {
        return r.named() && (asking == Asking::EvenRefusing || !r.refuses);
    };
    if (expected) {
        const auto it = findNamed(*expected);
        if (it == records().end() || !wanted(*it)) return Relock::NothingToLock;
        it->ours = true;
    } else if (std::none_of(records().begin(), records().end(), wanted)) {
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
    const auto named = findNamed(*answering);
    if (named == records().end() || !wanted(*named)) return Relock::NothingToLock;
    named->ours = true;
    const std::optional<LockAnswer> answer = lockUnitJustRead(*answering, unitOnLine, sendLock);
    if (!answer) return Relock::AnotherUnit;
    // The lock's exchange may have run events: look the record up again.
    const auto it = findNamed(*answering);
    if (it == records().end())
        return answer == LockAnswer::Acknowledged ? Relock::Locked : Relock::NothingToLock;
    switch (*answer) {
        case LockAnswer::Acknowledged:
            end(it);
            return Relock::Locked;
        case LockAnswer::Refused:
            markRefusing(*it);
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
    const std::optional<UnitIdentity> other = WriteGate::unlockMayHaveReached();
    if (unit.serial)
        relock(unit, unitOnLine, sendLock, Asking::EvenRefusing);
    else
        lockAnyway();
    // The cable was moved right before the unlock: the unit that answered
    // after it may have taken it, and gets the lock too, once read to be it.
    // One that does not take it is recorded as one that may be unlocked.
    if (!other || !other->serial) return;
    const std::optional<UnitIdentity> answering = unitOnLine();
    if (!answering || !answering->sameAs(*other)) return;
    const Record* named = nullptr;
    for (const Record& r : records())
        if (r.unit.sameAs(unit)) named = &r;
    const Place place = named ? named->place : Place{};
    if (lockUnitJustRead(*other, unitOnLine, sendLock) != LockAnswer::Acknowledged)
        unlockTaken(*other, place, false);
}

std::optional<Record> recordOf(const UnitIdentity& unit) {
    forgetEndedElsewhere();
    const auto it = findNamed(unit);
    if (it == records().end()) return std::nullopt;
    return *it;
}

std::vector<Record> all() {
    return records();
}

void restore(const Record& record) {
    if (!record.named() || findNamed(record.unit) != records().end()) return;
    Record restored = record;
    restored.writing = false;
    records().push_back(restored);
}

void markTold(const Record& record) {
    const auto it = find(record.unit, record.place);
    if (it == records().end() || it->told) return;
    it->told = true;
    kept(*it);
}

void forgetEndedElsewhere() {
    if (!keeper() || records().empty()) return;
    const std::vector<Record> before = records();
    const std::vector<bool> ended = keeper()->endedElsewhere(before);
    std::vector<Record> left;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!before[i].named() || i >= ended.size() || !ended[i]) left.push_back(before[i]);
    records() = std::move(left);
}

void clear() {
    records().clear();
    keepFailure().reset();
}

}  // namespace UnlockedUnits
