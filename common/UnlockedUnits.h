#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/UnitIdentity.h"

// The units whose EEPROM may take writes now, one record for the whole
// program, whichever protocol layer unlocked them (the program's own
// protocol, either build of the device link).
//
// A record's life:
// - Born right before a write's unlock goes out, as a unit that may be
//   unlocked; the keeper (the program's per-user settings) holds it from
//   that moment, so that a program killed while the unlock is under way
//   still knows it at its next start. The unlock acknowledged makes it
//   unlocked; one that went out and whose answer was lost leaves it as it
//   is (the unit may have taken it); one the unit refused every time, or
//   that never went out, unlocked nothing, and the record born for it ends.
// - Named by the unit's part byte and serial number as the writing layer's
//   image holds them from the unit. A record whose serial number was never
//   read names no unit: nothing is ever locked on its account.
// - Ended by the write's own lock, acknowledged before anything in the write
//   failed (any acknowledged lock, for a record that names no unit): at
//   once when nothing happened on the line since the unit acknowledged the
//   unlock (common/LineEvents.h), for then the same unit took both; after
//   an event only once the write gate in force (common/WriteGate.h) has
//   looked at the unit that answers and found the one named: a lock
//   acknowledged by another unit ends nothing. A lock whose answer was lost,
//   or whose unit the look did not find, leaves the unit as one that may
//   still be unlocked. Or,
//   once the write failed, only by `relock` (common/Relock.h), which reads
//   the part byte and serial number of the unit that answers, sends the
//   lock only to the unit the record names, in the protocol it answers in,
//   and ends the record when the unit acknowledges it. Every other unit on
//   the line is left alone.
// - A unit that refuses that lock keeps its record, marked as refusing;
//   it is asked again only when asked for (a window newly opened on it).
// - Ended elsewhere when another run of the program locked the unit: the
//   keeper no longer holds it, and this run forgets it.
//
// Several runs of the program share the keeper. A run tells the technician
// of, and has the keeper rewrite, only the records it made or looked for
// the unit of (`ours`); another run's record is that run's business until a
// window of this run opens on its unit.
namespace UnlockedUnits {

// Where a layer talked to the unit, for the technician's benefit.
struct Place {
    enum class Layer { Own, Link, OlderLink };
    Layer layer = Layer::Own;
    int16_t port = 0;
    // The network ID it was addressed by; none for the one unit on the line.
    std::optional<int16_t> networkId;
    // The device link's production-network position.
    int16_t idx = 0;
    int16_t idy = 0;

    bool operator==(const Place&) const = default;
};

// What a unit's EEPROM may be, as far as the program knows.
enum class State {
    Locked,         // nothing recorded
    MayBeUnlocked,  // its unlock went out and the answer was lost
    Unlocked,       // it acknowledged the unlock, and no lock since
    LockUnsure,     // a lock went out to it since, and whether it took it is not known
    RefusesLock,    // it refused the lock sent to it since
};

struct Record {
    UnitIdentity unit;
    Place place;
    bool acknowledged = false;    // the unit acknowledged the unlock
    bool refuses = false;         // it refused the lock sent to it since
    bool writing = false;         // the write that unlocked it is still under way
    bool told = false;            // the technician has been told at a closing
    bool ours = false;            // this run made it, or looked for its unit
    bool unkept = false;          // the keeper could not hold it: no later run knows of it
    bool unlockUnderWay = false;  // born for an unlock that has not been answered yet
    bool lockAwaitsLook = false;  // its lock was acknowledged; by the unit named?
    bool lockUnsure = false;      // a lock went out, and whether it took it is not known
    // LineEvents::countAtLastActivity() when it acknowledged the unlock.
    uint64_t unlockedAt = 0;

    State state() const;
    // Names a unit: its serial number was read.
    bool named() const { return unit.serial.has_value(); }
};

// Where the records outlive the run. Every birth and change of a record is
// handed to it at once, and every end.
class Keeper {
public:
    virtual ~Keeper() = default;
    // Why the record could not be kept, naming the store, in words for the
    // technician; none when it was.
    virtual std::optional<QString> keep(const Record& record) = 0;
    virtual void drop(const Record& record) = 0;
    // Which of the records were kept and are no longer (another run has
    // ended them), from one look at the store.
    virtual std::vector<bool> endedElsewhere(const std::vector<Record>& records) = 0;
};
void setKeeper(Keeper* keeper);
// Why a record of this run is not held by the keeper (its store cannot be
// written), as the keeper said it; none when every one is. A record that
// could not be kept is handed to the keeper again with the next one it
// keeps.
std::optional<QString> notKept();

// What the protocol layers report of the unit they write to, named as
// their image knows it (no traffic).
// The unlock is about to go out.
void unlockGoing(const UnitIdentity& unit, const Place& place);
// It was acknowledged, or went out and its answer was lost.
void unlockTaken(const UnitIdentity& unit, const Place& place, bool acknowledged);
// It never went out, or the unit refused it every time.
void unlockNotTaken(const UnitIdentity& unit, const Place& place);
// The write's own lock was acknowledged. `needsLook`: something that can
// move a cable happened since the unit was last known on the line, and the
// write gate in force (common/WriteGate.h) will look at the unit that
// answers: a lock that may have gone to another unit waits for that look.
void writeLocked(const UnitIdentity& unit, const Place& place, bool needsLook);
// The write's own lock went out and no answer came: the unit may have taken
// it, or not.
void lockUnanswered(const UnitIdentity& unit, const Place& place);
// An exchange of the write failed: its lock may not follow.
void writeFailed(const UnitIdentity& unit, const Place& place);
// The unit answered the write's own lock with a refusal: its EEPROM stays
// unlocked, and its record says so.
void lockRefused(const UnitIdentity& unit, const Place& place);
// How many times a unit may refuse a lock before it is taken to refuse it:
// every lock of every layer stops asking then. (A lock whose answer is lost
// is no refusal: the unit may have taken it.)
inline constexpr int LockRefusals = 3;
State stateOf(const UnitIdentity& unit, const Place& place);

// What the write gate in force found at its look: the unit that answers now
// is the one that acknowledged the locks since its last look, which end the
// records they were sent for (none: the gate checks no unit, and every lock
// counts as acknowledged); or another unit, or none, answered, and whose
// they were is not known: those records stay, as units that may still be
// unlocked.
void lockConfirmed(const std::optional<UnitIdentity>& answering);
void locksUnconfirmed();
// The unit whose lock, acknowledged, waits for the gate's look; none when
// no lock waits.
std::optional<UnitIdentity> awaitingConfirmation();

// What relock (common/Relock.h) did with the unit a record names: looked
// for it (the record is this run's business from then on), and had the lock
// it sent acknowledged, or refused.
void lookedFor(const UnitIdentity& unit);
void relocked(const UnitIdentity& unit);
void relockRefused(const UnitIdentity& unit);

// A record names the unit (and it is not ended elsewhere).
std::optional<Record> recordOf(const UnitIdentity& unit);

// Every record; records of an earlier run put back; the technician told
// (which the keeper keeps too).
std::vector<Record> all();
void restore(const Record& record);
void markTold(const Record& record);
// Forgets the records that another run has ended.
void forgetEndedElsewhere();

// Back to an empty record, without telling the keeper (tests, a new run).
void clear();

}  // namespace UnlockedUnits
