#pragma once

#include <chrono>
#include <cstdint>

#include "ModbusDeviceFrames.h"
#include "VoBusDeviceFrames.h"

namespace emu {

enum class Protocol { VoBus, Modbus };

// Who the emulated device is and how it talks. The platform fixes the frame
// layout for the device's life: a test that writes another part byte into RAM
// changes what the device reports, not how it reads frames.
struct DeviceProfile {
    std::uint8_t part = 160;
    int platform = 8;
    vobus::CommandSet commandSet = vobus::CommandSet::Variant2;
    int eepromSize = 8192;
    // -1: the one device on a point-to-point line; 0 to 29: a station on a network.
    int busAddress = -1;
    // Whether a station also answers the point-to-point select (see vobus::answersSelect).
    bool answersPointToPoint = true;
    vobus::GuardBytes guards{};
    Protocol protocol = Protocol::VoBus;
    // What the guarded commands of the Modbus variant must carry.
    modbus::Confirmations confirmations{};
    // How long after a select the own protocol's ready byte comes: a slow
    // unit's is later than the program waits for it.
    std::chrono::milliseconds readyAfter{0};
    // Whether a write of one holding register (function 6) is answered
    // with the echo of the request, as a standard Modbus slave answers it,
    // instead of the unit's own 4-byte acknowledgement (its address, the
    // function and their CRC). A standard master waits for the echo.
    bool echoesRegisterWrite = false;

    // Platform and command set decoded from the part byte; throws
    // std::invalid_argument for a part byte no platform claims.
    static DeviceProfile ofPart(std::uint8_t part);
    static DeviceProfile ofPlatform(int platform);

    vobus::AddressLayout addressLayout() const;
};

}  // namespace emu
