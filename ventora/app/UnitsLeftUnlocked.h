#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/Relock.h"
#include "common/UnlockedUnits.h"

// What the program does about units that a write may have left unlocked
// (common/UnlockedUnits.h) beyond one window and one run.
//
// The per-user settings keep every record that names a unit, from its birth
// to its end, one key per unit in the section "Unlocked", so that a program
// killed mid-write, or another run of the program, knows of it. Each run
// writes and deletes only the keys of the records it made or looked for the
// unit of; a record whose key another run deleted (it locked the unit) is
// forgotten here too. While the settings cannot be written, a record is not
// kept, and every message that promises its lock says that the promise holds
// only while this program runs, and why.
//
// Nothing is sent on a record's account before a window has identified its
// unit: the window that opens on the unit a record names locks it
// (SensorWindow::LockUnitLeftUnlocked), wherever and in whichever protocol
// it answers now. When a window or the program closes, each record of this
// run's not yet told of is told to the technician, once, naming the unit
// and its port; another run's records are that run's to tell.
namespace ventora::UnitsLeftUnlocked {

// Installs the settings as the records' keeper and reads back what they
// keep (the program's start).
void install();
// Reads back records that another run has written since, and forgets those
// another run has ended (each Start, and before telling); deletes, in one
// write, every key of the section that is not in the form this version
// writes.
void load();

// A window or the program closes: each record not yet told of is told,
// naming the unit. `closing` is the window's own unit and what its last
// look for it found, when it had one.
struct LastLook {
    UnitIdentity unit;
    UnlockedUnits::Relock outcome = UnlockedUnits::Relock::Away;
};
void tell(const std::optional<LastLook>& closing);

// "the platform-7 sensor SN 18412345 on COM1".
QString unitName(const UnlockedUnits::Record& record);
// What the technician is told of the records on closing.
QString stillUnlockedText(const std::vector<UnlockedUnits::Record>& records,
                          const std::optional<LastLook>& closing);

// The settings' key and value of a record, and back; none for a key or value
// this version does not write (exactly: "184-012345" is none), for a port past
// the port table or an ID past the highest bus ID.
QString settingsKey(const UnlockedUnits::Record& record);
QString settingsValue(const UnlockedUnits::Record& record);
std::optional<UnlockedUnits::Record> fromSettings(const QString& key, const QString& value);

}  // namespace ventora::UnitsLeftUnlocked
