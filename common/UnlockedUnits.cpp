#include "common/UnlockedUnits.h"

#include <algorithm>

#include "common/LineEvents.h"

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

// A lock went out to the unit, and whether it took it is not known: only a
// lock sent after reading who answers ends the record now.
void markLockUnsure(Record& record) {
    record.writing = false;
    record.lockAwaitsLook = false;
    if (record.lockUnsure || record.refuses) return;
    record.lockUnsure = true;
    record.told = false;
    kept(record);
}

}  // namespace

State Record::state() const {
    if (refuses) return State::RefusesLock;
    if (lockUnsure) return State::LockUnsure;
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
        Record record{unit, place, acknowledged, false, true, false, true};
        record.unlockedAt = LineEvents::countAtLastActivity();
        records().push_back(record);
        kept(records().back());
        return;
    }
    it->unlockUnderWay = false;
    // Unlocked again: whatever it said before, it may take writes now.
    const bool changed =
        it->place != place || (acknowledged && !it->acknowledged) || it->refuses || it->lockUnsure;
    it->place = place;
    it->acknowledged = it->acknowledged || acknowledged;
    if (acknowledged) it->unlockedAt = LineEvents::countAtLastActivity();
    it->refuses = false;
    it->lockUnsure = false;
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

void writeLocked(const UnitIdentity& unit, const Place& place, bool needsLook) {
    // Once the write failed, the unit that acknowledged its lock may be
    // another one: only a lock sent after reading who answers ends it. A
    // record that names no unit can never be checked so; the lock's answer
    // is all there is to go by.
    const auto it = find(unit, place);
    if (it == records().end() || !(it->writing || !it->named())) return;
    // Nothing happened on the line since the unit acknowledged the unlock,
    // or since the unit was last read to be on the line: the unit named took
    // the lock. Otherwise whose lock it was is known once the gate looks.
    const bool unbroken = it->acknowledged && it->unlockedAt == LineEvents::count();
    if (it->named() && needsLook && !unbroken)
        it->lockAwaitsLook = true;
    else
        end(it);
}

void lockUnanswered(const UnitIdentity& unit, const Place& place) {
    const auto it = find(unit, place);
    if (it != records().end() && it->named()) markLockUnsure(*it);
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
    for (Record& record : records())
        if (record.lockAwaitsLook) markLockUnsure(record);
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

void lookedFor(const UnitIdentity& unit) {
    const auto it = findNamed(unit);
    if (it != records().end()) it->ours = true;
}

void relocked(const UnitIdentity& unit) {
    const auto it = findNamed(unit);
    if (it != records().end()) end(it);
}

void relockRefused(const UnitIdentity& unit) {
    const auto it = findNamed(unit);
    if (it != records().end()) markRefusing(*it);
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
