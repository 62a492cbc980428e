/*
 * Builds the legacy half of the two-build tests. The define before the includes makes the shared
 * headers declare the memlink2 names. Each function wraps one legacy call, so the current build's
 * tests reach it without including those headers.
 */
#define VENTORA_LEGACY_BUILD

#include "BothBuildsLegacySide.h"

#include <memory>

#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace bothbuilds {

namespace {
std::unique_ptr<memlink2::ISensMem>& sensor() {
    // The legacy connection object lives here between calls, so a connect made by legacyConnect
    // stays in force until legacyReset destroys it.
    static std::unique_ptr<memlink2::ISensMem> s;
    return s;
}
}  // namespace

LegacyState legacyState() {
    return {memlink2::gOnLine, memlink2::gComPort, memlink2::gComID, memlink2::gCancel,
            memlink2::gProtokoll};
}

void legacyReset() {
    sensor().reset();
    memlink2::resetLibraryState();
}

void legacyConnect(int16_t port, int16_t id) {
    sensor() = std::make_unique<memlink2::ISensMem>();
    sensor()->Connect(port, id);
}

void legacyCancel() {
    // A temporary object is enough because cancel and protocol are library-wide.
    memlink2::ISensMem().Cancel();
}

void legacySetProtokoll(int protokoll) {
    memlink2::ISensMem().setProtokoll(static_cast<memlink2::voProtokoll>(protokoll));
}

ComPortTable& legacyPorts() {
    return memlink2::frmCom();
}

int legacyPlatformOfPart(uint8_t part) {
    memlink2::ISensMem s;
    auto image = s.AdressLevel();
    image->setPart(false, part);
    try {
        return image->Platform();
    } catch (const VbError& e) {
        return e.number();
    }
}

}  // namespace bothbuilds
