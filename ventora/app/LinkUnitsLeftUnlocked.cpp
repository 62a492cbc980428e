// Compiled twice: as is for Memlink, and through LinkUnitsLeftUnlocked2.cpp
// for Memlink2.
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/mdlCom.h"
#include "ventora/app/UnitsLeftUnlocked.h"

namespace MEMLINK_NS {

namespace {

// Layer tag given to every unit this build reports, so units from the legacy and the current
// library builds stay apart in one list.
constexpr auto kLayer = VENTORA_IS_LEGACY_BUILD ? ventora::UnitLeftUnlocked::Layer::OlderLink
                                                : ventora::UnitLeftUnlocked::Layer::Link;

}  // namespace

// Converts each unit the link library recorded as left unlocked into the program's record, tagged
// with this build's layer; empty when none is recorded.
std::vector<ventora::UnitLeftUnlocked> LinkUnitsLeftUnlocked() {
    std::vector<ventora::UnitLeftUnlocked> units;
    for (const UnitLeftUnlocked& unit : unitsLeftUnlocked())
        units.push_back({kLayer, unit.comPort, unit.comID, unit.comIDx, unit.comIDy, unit.recipe});
    return units;
}

// Hands the program's record back to the library's own record, dropping the layer.
void KeepLinkUnitLeftUnlocked(const ventora::UnitLeftUnlocked& unit) {
    recordLeftUnlocked({unit.port, unit.id, unit.idx, unit.idy, unit.recipe});
}

// A fresh sensor object is connected to the recorded unit, and the lock gets the full number of
// attempts (fewAttempts false).
bool LockLinkUnit(const ventora::UnitLeftUnlocked& unit) {
    ISensMem sensor;
    sensor.Connect(unit.port, unit.id, unit.idx, unit.idy);
    return LockAndClosePort(sensor, false);
}

bool LockAndClosePort(ISensMem& sensor, bool fewAttempts) {
    // A unit not left unlocked needs no lock; its port is not closed here.
    if (!sensor.EEPROMLeftUnlocked()) return true;
    try {
        sensor.LockIfLeftUnlocked(fewAttempts);
    } catch (const VbError&) {
        // Still away: it stays recorded, and the next exchange tries again.
    }
    // The port is closed whatever the lock did, and a failing close is ignored, so the result
    // still comes from the state read after it.
    try {
        sensor.ClosePort(sensor.ComPort());
    } catch (const VbError&) {
    }
    return !sensor.EEPROMLeftUnlocked();
}

}  // namespace MEMLINK_NS
