#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceMemory.h"
#include "DeviceProfile.h"
#include "DeviceState.h"

namespace emu {

// Bytes from an address on, in RAM or EEPROM.
struct DeviceBytes {
    enum Memory { Ram, Eeprom };
    Memory memory;
    int address;
    std::vector<std::uint8_t> bytes;
};

// A central unit's settings cell named by its register-map key, as the
// unit's own firmware lays it out; stored by KeyedCells.
struct KeyedCell {
    const char* key;
    std::int32_t value;
};

// A Modbus register a central unit serves from its cells, named by
// register-map key: each part is the cell's value (its bits under `mask`,
// 0: all of them, moved down) moved up by `shift` bits, Or-ed together.
struct KeyedRegister {
    struct Part {
        const char* key;
        std::uint32_t mask;
        int shift;
    };
    DeviceState::RegisterKind kind;
    int number;
    std::vector<Part> parts;
};

// A RAM cell of a central unit, named by register-map key, that its firmware
// watches: whatever lands there, the unit leaves `react` of it (the cell's
// bits under its mask, moved down).
struct KeyedReaction {
    const char* key;
    std::uint32_t (*react)(std::uint32_t value);
};

// One device of each family and variant the program opens a window for, as
// it comes from the factory: the cells that identify it (part byte, variant,
// the central units' block pointers and product code) and settings in their
// usual ranges. The emulator tool serves them, the simulation images are read
// from them, and the start-up tests open their windows.
struct DeviceFamily {
    const char* name;         // the emulator tool's --family value
    const char* description;  // what --help says of it
    int platform;             // the program's platform (9 for the M7310)
    const char* window;       // the window the program opens for it
    std::uint8_t part;
    int variant;
    int eepromSize;
    std::vector<DeviceBytes> identity;
    std::vector<DeviceBytes> settings;
    // Central units: cells placed by the register map (KeyedCells.h).
    std::vector<KeyedCell> keyedSettings;
    // Central units: the registers they serve over Modbus, from their cells.
    std::vector<KeyedRegister> registers = {};
    // Central units: the cells their firmware acts on.
    std::vector<KeyedReaction> reactions = {};
};

const std::vector<DeviceFamily>& deviceFamilies();
// Null for a name no family has.
const DeviceFamily* findDeviceFamily(std::string_view name);
// The first family of a platform (5, 6, 61, 7, 8 or 9), optionally of a variant.
const DeviceFamily* familyOfPlatform(int platform, int variant = -1);

DeviceProfile profileOf(const DeviceFamily& family);
// Whether the family's devices also speak the Modbus variant: the central
// units (platform 8 and the M7310) do; the sensors speak the own protocol only.
bool speaksModbus(const DeviceFamily& family);
// The families that speak Modbus, in the order of deviceFamilies().
std::vector<DeviceFamily> modbusFamilies();
// The family's device with another network ID in its ID cell, the cell its
// window shows as ID: a keyed cell of the central units, a byte of the
// sensors' RAM or EEPROM.
DeviceFamily withNetworkId(DeviceFamily family, int id);
// The family's device with another serial number (0 to 99999), where its
// platform keeps it: a unit of the same family that a window can tell apart.
DeviceFamily withSerialNumber(DeviceFamily family, int serial);
// Writes the family's identity and byte settings into a device; the keyed
// settings need the register map (KeyedCells.h).
void loadDeviceFamily(DeviceMemory& device, const DeviceFamily& family);

}  // namespace emu
