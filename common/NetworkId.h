#pragma once

// The network IDs a unit can be given and addressed by, one rule for the
// start dialog, the windows' ID boxes, the M7310's ID dialog and the
// emulator: a whole number from the protocol's lowest to 29. Over VoBus that
// is a bus address 0 to 29 (select bytes 0xE0 to 0xFD; 0xFE is the
// single-device select); over ModBus a slave address 1 to 29, for slave 0
// is ModBus's broadcast address, which no unit answers. A central unit
// speaks both, so the ID it is given is one both reach: 1 to 29.
namespace NetworkIds {

inline constexpr int Highest = 29;

constexpr int lowest(bool modbus) {
    return modbus ? 1 : 0;
}

// The lowest ID a unit that speaks both protocols is given.
inline constexpr int LowestOfBothProtocols = 1;

}  // namespace NetworkIds
