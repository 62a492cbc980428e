#include "memlink/link/mdlCom.h"

#include <map>
#include <tuple>

#include "common/Clock.h"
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

enum class Unlocked { Held, Left };
using Unit = std::tuple<int16_t, int16_t, int16_t, int16_t>;

std::map<Unit, Unlocked>& unlockedUnits() {
    static std::map<Unit, Unlocked> units;
    return units;
}

Unit currentUnit() {
    return {gComPort, gComID, gComIDx, gComIDy};
}

}  // namespace

void noteUnlockSent() {
    unlockedUnits()[currentUnit()] = Unlocked::Held;
}

void noteLocked() {
    unlockedUnits().erase(currentUnit());
}

void noteTransferFailed() {
    const auto it = unlockedUnits().find(currentUnit());
    if (it != unlockedUnits().end()) it->second = Unlocked::Left;
}

bool leftUnlocked() {
    return leftUnlocked(gComPort, gComID, gComIDx, gComIDy);
}

bool leftUnlocked(int16_t comPort, int16_t comID, int16_t comIDx, int16_t comIDy) {
    const auto it = unlockedUnits().find({comPort, comID, comIDx, comIDy});
    return it != unlockedUnits().end() && it->second == Unlocked::Left;
}

ComPortTable& frmCom() {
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
    unlockedUnits().clear();
}

}  // namespace MEMLINK_NS
