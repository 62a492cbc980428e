/*
 * Turns each DeviceCommand into its fixed text name through a switch that covers all eleven
 * enumerators; an integer cast to the enum that matches none of them falls through to a
 * placeholder.
 */
#include "DeviceCommand.h"

namespace emu {

const char* commandName(DeviceCommand command) {
    switch (command) {
        case DeviceCommand::EepromToRam:
            return "EEPROMtoRAM";
        case DeviceCommand::RamToEeprom:
            return "RAMtoEEPROM";
        case DeviceCommand::LockEeprom:
            return "LockEEPROM";
        case DeviceCommand::UnlockEeprom:
            return "UnlockEEPROM";
        case DeviceCommand::IdAbcToEeprom:
            return "IDABCtoEEPROM";
        case DeviceCommand::TwaReset:
            return "TWAreset";
        case DeviceCommand::Restart:
            return "RESTART";
        case DeviceCommand::TransparentOn:
            return "TRANSPARENT ON";
        case DeviceCommand::TransparentOff:
            return "TRANSPARENT OFF";
        case DeviceCommand::PowerOn:
            return "POWER ON";
        case DeviceCommand::PowerOff:
            return "POWER OFF";
    }
    // Reached only for a value outside the enumerators, such as a cast from 11
    // (kDeviceCommandCount), which matches no case.
    return "?";
}

}  // namespace emu
