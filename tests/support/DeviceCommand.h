#pragma once

// The numbered device commands. One number names the same command in the own
// protocol and in the Modbus variant; each protocol has frames for a subset.
namespace emu {

enum class DeviceCommand {
    EepromToRam = 0,
    RamToEeprom = 1,
    LockEeprom = 2,
    UnlockEeprom = 3,
    IdAbcToEeprom = 4,
    TwaReset = 5,
    Restart = 6,
    TransparentOn = 7,
    TransparentOff = 8,
    PowerOn = 9,
    PowerOff = 10,
};

inline constexpr int kDeviceCommandCount = 11;

const char* commandName(DeviceCommand command);

}  // namespace emu
