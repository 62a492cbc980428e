#pragma once

#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"
#include "common/UnitIdentity.h"

namespace MEMLINK_NS {

class ISensMem;

// The unit that answers now where a connection object talks (its port,
// station and the build's protocol), read through a connection object of
// its own so that the first one's image stays as it is: the part byte and,
// unless partOnly, the serial number. Each read gives up after `attempts`
// attempts without an accepted reply; nothing when the part byte went
// unanswered. The port is closed afterwards. The EEPROM size the first
// one's image holds from its unit is taken as the size of the unit that
// answers (a unit of another size cannot be the same unit, and shows it by
// another part byte or serial number), so that the look is two reads. A
// cancel asked for the caller's transfers waits for the look's end: it
// stops the caller's next exchange, not the look.
std::optional<UnitIdentity> UnitOnLine(ISensMem& connection, bool partOnly, int attempts);
// The same by connection values, in the protocol in force; `eepromSizeCode`
// as the unit's EEPROM size code when known.
std::optional<UnitIdentity> UnitOnLine(int16_t port, int16_t id, int16_t idx, int16_t idy,
                                       bool partOnly, int attempts,
                                       std::optional<uint8_t> eepromSizeCode = std::nullopt);

// What identifies the unit a connection object's image was read from
// (the serial number read when missing); nothing when the image cannot tell.
std::optional<UnitIdentity> ImageUnit(ISensMem& connection);

}  // namespace MEMLINK_NS
