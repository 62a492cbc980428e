#pragma once

#include <cstdint>
#include <optional>

#include "ventora/engine/UnitIdentity.h"

// Product code and variant of a central unit, read through a connection
// object of the device link (cells eaUserInfo_29, then eaUserInfo_28). One
// implementation, compiled for both library builds; library errors are
// thrown (VbError). The connection object is dropped afterwards with its port
// closed.
namespace ventora {
struct CentralUnitIdentity {
    int32_t variant = 0;
    int32_t productCode = 0;
};
}  // namespace ventora

namespace memlink {
class ISensMem;
ventora::CentralUnitIdentity IdentifyCentralUnit(int16_t port, int16_t deviceId, bool modbus);
// The unit that answers now where a window's connection object talks (its
// port, station and the build's protocol), read through a connection object
// of its own so that the window's image stays as it is: the part byte and,
// unless partOnly, the serial number. Each read gives up after `attempts`
// attempts without an accepted reply; nothing when the part byte went
// unanswered. The port is closed afterwards.
std::optional<ventora::UnitIdentity> UnitOnLine(const ISensMem& window, bool partOnly,
                                                int attempts);
// What identifies the unit a window's image was read from; nothing when the
// image cannot tell.
std::optional<ventora::UnitIdentity> ImageUnit(ISensMem& window);
}  // namespace memlink
namespace memlink2 {
class ISensMem;
ventora::CentralUnitIdentity IdentifyCentralUnit(int16_t port, int16_t deviceId, bool modbus);
std::optional<ventora::UnitIdentity> UnitOnLine(const ISensMem& window, bool partOnly,
                                                int attempts);
std::optional<ventora::UnitIdentity> ImageUnit(ISensMem& window);
}  // namespace memlink2
