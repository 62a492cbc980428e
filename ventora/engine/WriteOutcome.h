#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"
#include "common/WriteGate.h"

// What a failed write tells the technician about the unit: what of the
// write reached it, and whether its EEPROM was left unlocked. Every window,
// dialog and file send words it alike, whichever protocol layer wrote.
namespace ventora {

// Write frames sent so far through one layer: those the unit acknowledged,
// and those that went out and got no answer, which the unit may have taken.
struct WriteCount {
    int32_t accepted = 0;
    int32_t unanswered = 0;
    // Frames, acknowledged or not, that carried none of what the caller
    // wrote: the time-out counter reset that goes before a platform-6 unlock.
    int32_t others = 0;
    // Writes whose every frame the unit acknowledged and that then stopped
    // at the command ending them: the lock, or the save (into EEPROM after a
    // RAM write, into RAM after an EEPROM write).
    int32_t stoppedAtLock = 0;
    int32_t stoppedAtSave = 0;
};
// The write frames a device-link image (clsAdressLevel of either build) has
// sent so far.
template <class Image>
WriteCount WritesOf(const Image& image) {
    return {image.AcceptedWrites(), image.UnansweredWrites(), 0, image.StoppedAtLock(),
            image.StoppedAtSave()};
}

// What the writes between two counts reached: nothing; only frames that
// carry none of the settings; perhaps something (a frame whose answer was
// lost); part of what was sent for certain; or every frame, the lock or the
// save that ends the write being what failed.
enum class WriteReach { Nothing, NoSetting, Maybe, Part, AllButLock, AllButSave };
WriteReach ReachBetween(const WriteCount& before, const WriteCount& after);

// Where the unit keeps settings a window sends: in EEPROM, or in RAM until
// the unit saves them (platform 5), so that a power cycle before the save
// loses them.
enum class SettingsKept { InEeprom, InRamUntilSaved };

// The sentence for settings sent in several frames, and for a single value;
// empty when nothing reached the unit.
QString SettingsReachedText(WriteReach reach, SettingsKept kept = SettingsKept::InEeprom);
QString ValueReachedText(WriteReach reach);
// The sentence for a calibration the writes of which stopped part way, in
// the words of the central units' windows.
QString CalibrationReachedText(WriteReach reach);
// The sentence for a tank-weight calibration whose command the unit took
// and whose verdict could not be read: the unit weighs on its own, and what
// it made of it is not known.
QString WeighingLeftText(bool fullTank);

// Who locks a unit a failure left unlocked: the window the message stands
// over, once the message is closed and the unit answers; or, after the
// start dialog's file send, the next window opened on the unit.
enum class LockedBy { ThisWindow, NextWindow };
// What an interrupted calibration of an older sensor left in the cells it
// writes: perhaps all of it or none (a single frame whose answer was lost),
// perhaps part of it, part of it, or all of it (the command ending its last
// write failed).
enum class CalibrationLeft { MaybeAllOrNone, MaybePart, Part, All };
// The sentence for it; `what` names the cells ("zero word"), plural when
// it names several. For All, `closing` says which command failed
// (WriteReach::AllButLock or AllButSave) and `kept` where the cells are.
QString SensorCalibrationText(const QString& what, bool plural, CalibrationLeft left,
                              WriteReach closing = WriteReach::AllButLock,
                              SettingsKept kept = SettingsKept::InEeprom);

// The sentence that tells the technician a failure left the unit's EEPROM
// unlocked, or may have (UnlockedUnits::State); empty for a locked unit.
// While the records of units left unlocked cannot be kept
// (UnlockedUnits::notKept), its promise of a lock holds only for this run,
// and it says so and why.
QString LeftUnlockedText(UnlockedUnits::State state = UnlockedUnits::State::Unlocked,
                         LockedBy lockedBy = LockedBy::ThisWindow);
// What a window says when its unit refuses the lock sent to it.
QString UnitRefusesLockText();
// What ends a promise of a lock for a unit whose record could not be kept,
// `why` being the keeper's words ("<file> cannot be written (<reason>)"):
// ", but only while this program runs: its record cannot be kept, as …".
// Empty for none.
QString UnkeptRecordClause(const std::optional<QString>& why);

// A failed write's message: the failure, then what reached the unit, then
// LeftUnlockedText for the state the failure left the unit's EEPROM in,
// each in a paragraph of its own. No message (nothing failed), a cancel and
// a sentence the failure already holds are left as they are.
QString FailedWriteText(const QString& failure, const QString& reached, UnlockedUnits::State state,
                        LockedBy lockedBy = LockedBy::ThisWindow);
// What a step refused part way says (another unit answered a look after an
// event, common/WriteGate.h): the refusal, that nothing of the step reached
// that unit (or, when a frame of it reached that unit with no break in the
// line and the unit refused it, common/RefusedElsewhere.h, that it holds
// nothing of it), and what reached the step's own unit before, with the
// state it left its EEPROM in. Just the refusal when nothing reached either.
// `said` is what the step said, the refusal its first paragraph: what it
// said after the refusal is said of its own unit, before `reached`.
QString RefusedPartWayText(const QString& said, const QString& reached, UnlockedUnits::State state,
                           const std::optional<UnitIdentity>& own,
                           const std::optional<UnitIdentity>& other,
                           LockedBy lockedBy = LockedBy::ThisWindow);
// What a step says when the look that ended it did not find its unit
// (WriteGate::finish): the failure it ended with, if any; then, for a lock
// that waited for the look, who answered instead (another unit, or nothing)
// and that the unit named may still be unlocked and when it is locked; for
// another unit found with no lock waiting: after a break in the line since
// the step's last frame (a person moved the cable then), that nothing of the
// step went to that unit; with no break in the line (a switch box flipped),
// which unit may hold what was written.
QString EndLookText(const QString& failure, const WriteGate::EndLook& end,
                    LockedBy lockedBy = LockedBy::ThisWindow);

// FailedWriteText with nothing to say of what reached the unit.
QString WithLockState(const QString& failure, UnlockedUnits::State state);

}  // namespace ventora
