#pragma once

#include <QString>

namespace ventora {

// A settings file loaded into a unit on a network leaves the unit its own
// network ID. The file holds the ID of the unit it was saved from: written
// into this unit, it would move the unit to that address, where the window
// no longer finds it and where the file's own unit may answer already. The
// ID cell takes the unit's value again (read from the unit) and loses its
// mask, so that neither a masked write nor a send of what changed carries
// the file's ID. On a point-to-point line the file's ID is loaded as saved:
// a unit that takes another's place on the bus takes its address too.
// For a connection object of either library build, after its settings-file
// object's LoadFile.
template <class SensMem>
void KeepUnitsNetworkId(SensMem& sens) {
    const auto id = sens.ArrayLevel()->GetNode(QStringLiteral("eaSensorID_0"));
    id->Value(true);
    id->setMask(0);
}

}  // namespace ventora
