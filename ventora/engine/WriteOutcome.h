#pragma once

#include <QString>
#include <cstdint>

#include "common/UnlockedUnits.h"

// What a failed write tells the technician about the unit: what of the
// write reached it, and whether its EEPROM was left unlocked. Every window,
// dialog and file send words it alike, whichever protocol layer wrote.
namespace ventora {

// Write frames sent so far through one layer: those the unit acknowledged,
// and those that went out and got no answer, which the unit may have taken.
struct WriteCount {
    int32_t accepted = 0;
    int32_t unanswered = 0;
};
// The write frames a device-link image (clsAdressLevel of either build) has
// sent so far.
template <class Image>
WriteCount WritesOf(const Image& image) {
    return {image.AcceptedWrites(), image.UnansweredWrites()};
}

// What the writes between two counts reached: nothing, perhaps something
// (a frame whose answer was lost), or part of what was sent for certain.
enum class WriteReach { Nothing, Maybe, Part };
WriteReach ReachBetween(const WriteCount& before, const WriteCount& after);

// The sentence for settings sent in several frames, and for a single value;
// empty when nothing reached the unit.
QString SettingsReachedText(WriteReach reach);
QString ValueReachedText(WriteReach reach);
// The sentence for a calibration the writes of which stopped part way, in
// the words of the central units' windows.
QString CalibrationReachedText(WriteReach reach);

// Who locks a unit a failure left unlocked: the window the message stands
// over, once the message is closed and the unit answers; or, after the
// start dialog's file send, the next window opened on the unit.
enum class LockedBy { ThisWindow, NextWindow };

// The sentence that tells the technician a failure left the unit's EEPROM
// unlocked, or may have (UnlockedUnits::State); empty for a locked unit.
QString LeftUnlockedText(UnlockedUnits::State state = UnlockedUnits::State::Unlocked,
                         LockedBy lockedBy = LockedBy::ThisWindow);
// What a window says when its unit refuses the lock sent to it.
QString UnitRefusesLockText();

// A failed write's message: the failure, then what reached the unit, then
// LeftUnlockedText for the state the failure left the unit's EEPROM in,
// each in a paragraph of its own. No message (nothing failed), a cancel and
// a sentence the failure already holds are left as they are.
QString FailedWriteText(const QString& failure, const QString& reached,
                        UnlockedUnits::State state, LockedBy lockedBy = LockedBy::ThisWindow);
// FailedWriteText with nothing to say of what reached the unit.
QString WithLockState(const QString& failure, UnlockedUnits::State state);

}  // namespace ventora
