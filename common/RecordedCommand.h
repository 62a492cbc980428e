#pragma once

#include <cstdint>

#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"

// What a command does to the record of the unit it goes to
// (common/UnlockedUnits.h), whichever protocol layer sends it: the program's
// own protocol and both builds of the device link number the lock and the
// unlock alike, and each makes one of these around every command it sends.
//
// An unlock is recorded before it goes out: the unit may take it from that
// moment. Acknowledged, it leaves the unit unlocked; one that went out and
// whose answer was lost may have been taken; one that never went out, or
// that the unit refused every time, unlocked nothing. A write's own lock,
// acknowledged, ends the record as common/WriteGate.h says; one whose answer
// was lost leaves a unit that may still be unlocked; one refused
// LockRefusals times leaves a unit that refuses the lock.
class RecordedCommand {
public:
    static constexpr int32_t LockEEPROM = 2;
    static constexpr int32_t UnlockEEPROM = 3;

    RecordedCommand(int32_t command, const UnitIdentity& unit, const UnlockedUnits::Place& place);
    RecordedCommand(const RecordedCommand&) = delete;
    RecordedCommand& operator=(const RecordedCommand&) = delete;

    // How its exchange ended: acknowledged or not, with how many of its
    // frames went out and got no answer, and how many the unit refused.
    void ended(bool acknowledged, int unanswered, int refusals);

private:
    const int32_t m_command;
    const UnitIdentity m_unit;
    const UnlockedUnits::Place m_place;
};
