#include "memlink/link/mdlCom.h"

#include <tuple>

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

using Unit = std::tuple<int16_t, int16_t, int16_t, int16_t>;

UnlockedUnits<Unit>& unlockedUnits() {
    static UnlockedUnits<Unit> units;
    return units;
}

Unit currentUnit() {
    return {gComPort, gComID, gComIDx, gComIDy};
}

}  // namespace

void noteUnlockTaken(const LockRecipe& recipe) {
    unlockedUnits().unlockTaken(currentUnit(), recipe);
}

void noteLocked() {
    unlockedUnits().locked(currentUnit());
}

void noteTransferFailed() {
    unlockedUnits().transferFailed(currentUnit());
}

bool leftUnlocked() {
    return leftUnlocked(gComPort, gComID, gComIDx, gComIDy);
}

bool leftUnlocked(int16_t comPort, int16_t comID, int16_t comIDx, int16_t comIDy) {
    return unlockedUnits().leftUnlocked({comPort, comID, comIDx, comIDy});
}

bool mayBeUnlocked() {
    return unlockedUnits().mayBeUnlocked(currentUnit());
}

std::optional<LockRecipe> lockRecipe() {
    return unlockedUnits().recipe(currentUnit());
}

std::vector<UnitLeftUnlocked> unitsLeftUnlocked() {
    std::vector<UnitLeftUnlocked> units;
    for (const auto& [unit, recipe] : unlockedUnits().left()) {
        const auto& [port, id, x, y] = unit;
        units.push_back({port, id, x, y, recipe});
    }
    return units;
}

void recordLeftUnlocked(const UnitLeftUnlocked& unit) {
    unlockedUnits().leftBefore({unit.comPort, unit.comID, unit.comIDx, unit.comIDy}, unit.recipe);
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
