/*
 * Checks that the serial line can be opened and is silent. It opens the line, drops any pending
 * input and waits up to sngSeconds for a byte. A byte means the central unit is still sending, so
 * the check fails with a message. Every outcome after a successful open closes the line again.
 */
#include <optional>

#include "common/VbError.h"
#include "ventora/engine/DirectLine.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

namespace ventora {

bool OpenComPort(float sngSeconds) {
    // During a yield the check fails at once and leaves StatusText untouched.
    if (DirectLine::yielding()) return false;
    std::optional<DirectLine> line;
    try {
        line.emplace();
        line->openIfClosed();
    } catch (const VbError&) {
        StatusText = QStringLiteral("This port is locked by other devise");
        frmCom::closeComm1();
        return false;
    }
    try {
        line->discardInput();
        // For example 0.5 s waits 500 ms. A zero or negative time waits 0 ms.
        const int ms = sngSeconds > 0 ? static_cast<int>(sngSeconds * 1000.0f) : 0;
        if (line->waitForBytes(1, ms) > 0) {
            StatusText =
                QStringLiteral("Central unit must be set to slave mode or be disconnected.");
            line->closeQuietly();
            return false;
        }
    } catch (const VbError& e) {
        StatusText = e.text();
        line->closeQuietly();
        return false;
    }
    line->closeQuietly();
    return true;
}

}  // namespace ventora
