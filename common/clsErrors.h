#pragma once

#include "common/VbError.h"

// The device link's error table: a short internal id turned into the public
// number and text. Both builds of the link share it.
class clsErrors {
public:
    enum Id {
        MemTypeNotSupported = 0,
        NoConnection = 1,
        IllegalId = 2,
        UnknownProduct = 3,
        AdressNotSet = 4,
        CantAccessEEPROM = 5,
        Cancel = 6,
        AdressDontExist = 7,
        NoValue = 8,
        CanNotBeChanged = 9,
        CanNotBeMasked = 10,
        UnknownFormat = 11,
        CommunicationNotAcknowledged = 12,  // 1200
        CommunicationNotReady = 13,         // 1201
        CommunicationChecksum = 14,         // 1202
        CommunicationNoReply = 15,          // 1000
        CommandNotSupported = 16,
        NoProductionNetwork = 17,
        ValueTooBigForMask = 18,
        ObjectNotFound = 19,
        ErrorWritingEEPROM = 20,
        IllegalFunction = 21,
        IllegalDataAddress = 22,
        IllegalDataValue = 23,
        SlaveDeviceFailure = 24,
        UnknownEEPROMSize = 25,
        LoggerError = 26,
        MemTypeReadOnly = 27,
    };

    static constexpr int Count = 28;

    // The error of a table id; error 5 for an id outside the table.
    static VbError error(int id);
    [[noreturn]] static void Raise(int id) { throw error(id); }
};

// Numbers that callers test for.
namespace MemlinkError {
inline constexpr int Cancel = 32755;
inline constexpr int ObjectNotFound = 1110;
}  // namespace MemlinkError
