#pragma once

#include <QString>
#include <cstdint>

// A settings file loaded into a unit on a network leaves the unit its own
// network ID. The file holds the ID of the unit it was saved from: written
// into this unit, it would move the unit to that address, where the window
// no longer finds it and where the file's own unit may answer already. On a
// point-to-point line the file's ID is loaded as saved: a unit that takes
// another's place on the bus takes its address too.
//
// Every Load keeps the ID here, in the form of what it loads into: a
// connection object of the device link (the central units' windows and the
// start dialog's file send to them), or the program's own images (the older
// sensors' windows and the start dialog's file send to those sensors). The
// caller says whether the unit is on a network: the start dialog's choice,
// or in an older sensor's window the bus ID the window was opened for.
namespace ventora {

// For a connection object of either library build, after its settings-file
// object's LoadFile: on a network the ID cell takes the unit's value again
// (read from the unit) and loses its mask, so that neither a masked write
// nor a send of what changed carries the file's ID.
template <class SensMem>
void KeepUnitsNetworkId(SensMem& sens, bool onNetwork) {
    if (!onNetwork) return;
    const auto id = sens.ArrayLevel()->GetNode(QStringLiteral("eaSensorID_0"));
    id->Value(true);
    id->setMask(0);
}

// SettingsLoad of the file into the images of an older sensor; on a network
// the ID cell (RAM 336 on platform 5, EEPROM 32 on platforms 6 and 61) holds
// afterwards what it held before, the unit's ID as read or as the window
// holds it, so that a send of what changed leaves it out and a send of all
// cells gives it back as it is. The result and the status text are
// SettingsLoad's.
bool SettingsLoadKeepingNetworkId(const QString& fileName, int32_t block, bool onNetwork);

}  // namespace ventora
