#pragma once

#include <cstdint>

#include "common/BuildVariant.h"

// Enumerations shared by the device link, the register map, the object map
// and the libraries that work through them. Unscoped on purpose: clients name
// the members as the libraries' type libraries do (voRAM, voEEPROM ...).
namespace MEMLINK_NS {

// Memory type of a cell.
enum voMemTypes : int32_t {
    voRAM = 0,
    voEEPROM = 1,
    voFLASH = 2,
    voMBIR = 3,  // Modbus input register, read only
    voMBHR = 4,  // Modbus holding register
    voMBCOIL = 5,
    voMBDI = 6,
};

// The same list under the names the connection object's MemSize takes.
enum enmMemTypes : int32_t {
    enmRAM = 0,
    enmEEPROM = 1,
    enmFLASH = 2,
    enmMBIR = 3,
    enmMBHR = 4,
    enmMBCOIL = 5,
    enmMBDI = 6,
};

enum voProtokoll : uint8_t {
    voVO = 0,  // the maker's own protocol
    voMB = 1,  // the Modbus variant
};

enum voByteOrders : int32_t {
    voLSByteAtHighAdress = 0,  // the byte at the lowest address is the most significant
    voLSByteAtLowAdress = 1,   // the byte at the lowest address is the least significant
};

enum voReadSensOptions : int32_t {
    voAutoReadFromSensor = 0,
    voReadFromSensor = 1,
    voAutoReadMaskedAdressesFromSensor = 2,
    voReadMaskedAdressesFromSensor = 3,
};

enum voWriteSensOptions : int32_t {
    voAutoWriteToSensor = 0,
    voWriteToSensor = 1,
    voAutoWriteMaskedAdressesToSensor = 2,
    voWriteMaskedAdressesToSensor = 3,
};

// Well-known object nodes, each bound to a fixed object-node key.
enum voCommonNodes : int32_t {
    SpaceTemp = 0,
    SpaceCO2 = 1,
    CO2Zero = 2,
    CO2Span = 3,
    CO2Tz = 4,
    CO2Ts = 5,
    CO2Old = 6,
    CO2ABCtarget = 7,
    CO2FracCurr = 8,
    CO2FracSet = 9,
    CO2FracDynSet = 10,
    CO2High = 11,
    CO2Low = 12,
    CO2DetectorTemp = 13,
    CO2Table = 14,
    LampOnTime = 15,
    LampOffTime = 16,
#ifndef VENTORA_LEGACY_BUILD
    SpaceRH = 17,
#endif
};

}  // namespace MEMLINK_NS
