#pragma once

#include <array>

class ComPortTable;

namespace emu {

// The port tables of the three layers of the program that talk to a unit, each
// holding ports of its own: the program's own protocol (Comm1), the device
// link and the device link's older build. A port put behind a COM number for
// the whole program goes into all three; which table a frame went out through
// names the layer that sent it.
struct ProgramPortTables {
    ComPortTable* ownProtocol;
    ComPortTable* deviceLink;
    ComPortTable* olderDeviceLink;

    std::array<ComPortTable*, 3> all() const { return {ownProtocol, deviceLink, olderDeviceLink}; }
};

ProgramPortTables programPortTables();

}  // namespace emu
