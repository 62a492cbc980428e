#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/BuildVariant.h"
#include "common/UnlockedUnits.h"
#include "memlink/link/MemlinkTypes.h"

class ComPortTable;
class TimerSeconds;

// The library-wide connection state. Every library build has one copy of its
// own (the older build lives in another namespace), shared by all connection
// objects of that build. A connection object copies its five connection
// values into gOnLine .. gComIDy before it works through its levels, so the
// transport and the trees always talk for the object that installed last.
namespace MEMLINK_NS {

class clsAdressLevel;
class clsArrayLevel;

extern bool gOnLine;
extern int16_t gComPort;  // 1..8
extern int16_t gComID;    // 0..29 on a network, -1 for the one device on the line
extern int16_t gComIDx;   // production-network position
extern int16_t gComIDy;   // production-network board
// Set only by ISensMem::Cancel; every frame exchange tests it at each attempt
// and clears it when it ends a transfer with an error.
extern bool gCancel;
// For its life, a cancel asked for the transfers around it waits: what runs
// meanwhile (a look at the unit on the line, the lock a failed write sends)
// is no transfer a cancel stops, nor one that may take the cancel away from
// the transfer it was meant for. A cancel that what runs raises for itself
// (a look's limit on its attempts) ends with it.
class CancelHeld {
public:
    CancelHeld();
    ~CancelHeld();
    // Whether one lives: a cancel handed on now would be lost at its end.
    static bool active();
    CancelHeld(const CancelHeld&) = delete;
    CancelHeld& operator=(const CancelHeld&) = delete;

private:
    const bool m_pending;
};
extern voProtokoll gProtokoll;
// The memory image and the register map the trees work on: set by the level
// getters of the connection object that ran last.
extern std::shared_ptr<clsAdressLevel> gAdressLevel;
extern std::shared_ptr<clsArrayLevel> gArrayLevel;
// gAdressLevel, or VB's error 91 while there is none.
clsAdressLevel& currentAdressLevel();

// The eight serial ports of this library build (COM1..COM8). Tests install
// ports of their own here.
ComPortTable& frmCom();

// The seconds clock of this library build's trace of time.
TimerSeconds& timerSeconds();

// Where this build talks to a unit, as the record of units that may be
// unlocked (common/UnlockedUnits.h) names places: by connection values, and
// the current unit's.
UnlockedUnits::Place placeOf(int16_t comPort, int16_t comID, int16_t comIDx, int16_t comIDy);
UnlockedUnits::Place currentPlace();

// Returns the whole state to what it is when the library is loaded (tests).
void resetLibraryState();

}  // namespace MEMLINK_NS
