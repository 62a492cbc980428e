#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "common/UnlockedUnits.h"

namespace ventora {

// A unit that one of the program's protocol layers left with its EEPROM
// unlocked: the layer, how it names the unit, and what its lock takes.
struct UnitLeftUnlocked {
    // The program's own protocol, the device link, the device link's older build.
    enum class Layer { Own, Link, OlderLink };
    Layer layer = Layer::Own;
    int16_t port = 0;
    // The own protocol's bus ID (30 for the one device on the line); the
    // device link's ID (-1 for the one device) and production-network place.
    int16_t id = 0;
    int16_t idx = 0;
    int16_t idy = 0;
    LockRecipe recipe;

    bool operator==(const UnitLeftUnlocked&) const = default;
};

// What the program does about units left unlocked beyond one window: when a
// window or the program closes while a unit is still left unlocked, the
// technician is told once, naming the port and the unit, and the unit is
// kept in the per-user settings; the program reads them back when it starts,
// and a Start on their port sends them the lock before anything else.
namespace UnitsLeftUnlocked {

// Every layer's units left unlocked now.
std::vector<UnitLeftUnlocked> all();
// The units the settings keep, into their layers' records.
void load();
// Sends each unit left unlocked on the port its lock, through its own layer,
// and keeps the settings up to date.
void lockOnPort(int16_t port);
// A window or the program closes: each unit still left unlocked and not yet
// told is told, and the settings keep them all.
void tellAndKeep();

// "the platform-7 sensor with ID 5 on COM1".
QString unitName(const UnitLeftUnlocked& unit);
// What the technician is told of the units on closing.
QString stillUnlockedText(const std::vector<UnitLeftUnlocked>& units);

// The per-user settings' form of the units of one port, and back.
QString settingsValue(const std::vector<UnitLeftUnlocked>& units);
std::vector<UnitLeftUnlocked> fromSettingsValue(int16_t port, const QString& value);

}  // namespace UnitsLeftUnlocked

}  // namespace ventora

// Each device-link build's part, compiled once for each
// (LinkUnitsLeftUnlocked.cpp): its units left unlocked, one kept from
// elsewhere, the lock of one sent through a connection object of its own,
// and the lock of a connection object's unit, with few attempts or all, its
// port closed afterwards (both true when the unit is no longer left
// unlocked; a unit still away stays recorded).
namespace memlink {
class ISensMem;
std::vector<ventora::UnitLeftUnlocked> LinkUnitsLeftUnlocked();
void KeepLinkUnitLeftUnlocked(const ventora::UnitLeftUnlocked& unit);
bool LockLinkUnit(const ventora::UnitLeftUnlocked& unit);
bool LockAndClosePort(ISensMem& sensor, bool fewAttempts);
}  // namespace memlink
namespace memlink2 {
class ISensMem;
std::vector<ventora::UnitLeftUnlocked> LinkUnitsLeftUnlocked();
void KeepLinkUnitLeftUnlocked(const ventora::UnitLeftUnlocked& unit);
bool LockLinkUnit(const ventora::UnitLeftUnlocked& unit);
bool LockAndClosePort(ISensMem& sensor, bool fewAttempts);
}  // namespace memlink2
