/*
 * Holds the connection globals of one library build and the helpers around them. CancelHeld parks
 * a pending cancel while helper work runs. The place builders turn connection values into
 * UnlockedUnits places. The port table and clock are created once per build on first use.
 * resetLibraryState puts all of this back to its load-time values.
 */
#include "memlink/link/mdlCom.h"

#include <utility>

#include "common/Clock.h"
#include "common/UnlockedUnits.h"
#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/link/clsAdressLevel.h"
#include "platform/ComPortTable.h"

namespace MEMLINK_NS {

bool gOnLine = false;
int16_t gComPort = 0;
int16_t gComID = 0;
int16_t gComIDx = 0;
int16_t gComIDy = 0;
bool gCancel = false;
voProtokoll gProtokoll = voVO;
std::shared_ptr<clsAdressLevel> gAdressLevel;
std::shared_ptr<clsArrayLevel> gArrayLevel;

namespace {
// The number of CancelHeld guards now alive. Guards may nest.
int g_cancelHeld = 0;
}  // namespace

// The pending cancel is taken and gCancel is cleared. The destructor writes it back, dropping any
// cancel raised meanwhile. With nesting, an outer guard takes true, an inner guard takes false and
// restores false, and the outer guard then restores true.
CancelHeld::CancelHeld() : m_pending(std::exchange(gCancel, false)) {
    ++g_cancelHeld;
}

CancelHeld::~CancelHeld() {
    --g_cancelHeld;
    gCancel = m_pending;
}

bool CancelHeld::active() {
    return g_cancelHeld > 0;
}

UnlockedUnits::Place placeOf(int16_t comPort, int16_t comID, int16_t comIDx, int16_t comIDy) {
    UnlockedUnits::Place place;
    place.layer = VENTORA_IS_LEGACY_BUILD ? UnlockedUnits::Place::Layer::OlderLink
                                          : UnlockedUnits::Place::Layer::Link;
    place.port = comPort;
    // A comID of -1, the single device on the line, leaves networkId unset.
    if (comID >= 0) place.networkId = comID;
    place.idx = comIDx;
    place.idy = comIDy;
    return place;
}

UnlockedUnits::Place currentPlace() {
    return placeOf(gComPort, gComID, gComIDx, gComIDy);
}

ComPortTable& frmCom() {
    // The table is created on the first call and shared by every later call in this build.
    static ComPortTable table;
    return table;
}

TimerSeconds& timerSeconds() {
    static TimerSeconds clock;
    return clock;
}

clsAdressLevel& currentAdressLevel() {
    if (!gAdressLevel) throw VbError::objectNotSet();
    return *gAdressLevel;
}

void resetLibraryState() {
    gOnLine = false;
    gComPort = 0;
    gComID = 0;
    gComIDx = 0;
    gComIDy = 0;
    gCancel = false;
    gProtokoll = voVO;
    gAdressLevel.reset();
    gArrayLevel.reset();
    // The record of units that may be unlocked is cleared as well, so no place survives the reset.
    UnlockedUnits::clear();
}

}  // namespace MEMLINK_NS
