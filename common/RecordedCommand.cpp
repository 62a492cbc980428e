/*
 * Turns the outcome of each lock or unlock command into a change of the shared unlocked-units
 * record. The constructor notes an unlock before it goes out, and ended() reports how the exchange
 * closed; other commands touch nothing.
 */
#include "common/RecordedCommand.h"

#include "common/WriteGate.h"

RecordedCommand::RecordedCommand(int32_t command, const UnitIdentity& unit,
                                 const UnlockedUnits::Place& place)
    : m_command(command), m_unit(unit), m_place(place) {
    if (m_command == UnlockEEPROM) UnlockedUnits::unlockGoing(m_unit, m_place);
}

void RecordedCommand::ended(bool acknowledged, int unanswered, int refusals) {
    if (m_command == UnlockEEPROM) {
        if (acknowledged || unanswered > 0)
            UnlockedUnits::unlockTaken(m_unit, m_place, acknowledged);
        else
            UnlockedUnits::unlockNotTaken(m_unit, m_place);
    } else if (m_command == LockEEPROM) {
        // An acknowledgement outweighs any refusals; fewer than LockRefusals refusals with no
        // unanswered frame leave the record as it was.
        if (acknowledged)
            UnlockedUnits::writeLocked(m_unit, m_place, WriteGate::lockNeedsLook());
        else if (refusals >= UnlockedUnits::LockRefusals)
            UnlockedUnits::lockRefused(m_unit, m_place);
        else if (unanswered > 0)
            UnlockedUnits::lockUnanswered(m_unit, m_place);
    }
}
