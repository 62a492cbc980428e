#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// RAM address of the part (configuration) byte: the same on every platform,
// and the first thing read from a unit.
inline constexpr int32_t PartByteAddress = 65;

// What tells one unit from another: its part byte and its serial number.
struct UnitIdentity {
    uint8_t part = 0;
    // None when it was not read, or the unit's platform keeps none.
    std::optional<uint32_t> serial;

    // The same unit: the same part byte and the same serial number, both
    // read. A number that could not be read never matches.
    bool sameAs(const UnitIdentity& other) const {
        return part == other.part && serial && other.serial && *serial == *other.serial;
    }
    bool operator==(const UnitIdentity&) const = default;

    // The serial number as the technician reads it on the unit's label: the
    // part byte, then the number in at least five digits ("18412345"); empty
    // when it was not read.
    QString serialText() const;
};
