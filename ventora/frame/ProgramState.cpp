/*
 * Defines the program-wide state shared between windows, and ResetProgramState, which returns each
 * value to zero, false, empty or null.
 */
#include "ventora/frame/ProgramState.h"

namespace ventora {

int32_t ActionCode = 0;
QString StatusText;
bool CancelFlag = false;
uint8_t ProgressPercent = 0;
QString ActionText;
QString AppPath;
int16_t UpdatePeriod = 0;
QPointer<QWidget> CurrentForm;

void ResetProgramState() {
    ActionCode = 0;
    StatusText.clear();
    CancelFlag = false;
    ProgressPercent = 0;
    ActionText.clear();
    AppPath.clear();
    UpdatePeriod = 0;
    CurrentForm = nullptr;
}

}  // namespace ventora
