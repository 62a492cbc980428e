#include "memlink/link/mdlCom.h"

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
}

}  // namespace MEMLINK_NS
