#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ventora {

// What tells one unit from another: its part byte and its serial number as
// the windows show it (the part byte, then the number in five digits).
struct UnitIdentity {
    uint8_t part = 0;
    // Empty when the unit has a number the windows cannot show; none when it
    // was not read.
    std::optional<QString> serial;

    // The same unit, as far as both identities tell.
    bool sameAs(const UnitIdentity& other) const {
        if (part != other.part) return false;
        return !serial || !other.serial || *serial == *other.serial;
    }
};

// What an action says, instead of running, when another unit answers than the
// one its window was opened on.
QString AnotherUnitText(const UnitIdentity& connected);
// Its first part, which fits the line at a window's foot.
QString AnotherUnitLine(const UnitIdentity& connected);

}  // namespace ventora
