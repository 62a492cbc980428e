#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>

#include "common/BuildVariant.h"
#include "common/RecordedCommand.h"
#include "common/UnitIdentity.h"
#include "common/VbMath.h"
#include "memlink/link/MemlinkTypes.h"

// What the parts of clsAdressLevel share: fixed addresses, command numbers,
// line settings and small helpers of the transfers.
namespace MEMLINK_NS::adresslevel {

// Where the image keeps the EEPROM size code, whatever the EEPROM's size.
inline constexpr int32_t kSizeCodeAdress = 65513;  // &HFFE9

// Device commands by number.
inline constexpr int32_t kEEPROMtoRAM = 0;
inline constexpr int32_t kRAMtoEEPROM = 1;
inline constexpr int32_t kLockEEPROM = RecordedCommand::LockEEPROM;
inline constexpr int32_t kUnlockEEPROM = RecordedCommand::UnlockEEPROM;
inline constexpr int32_t kRestart = 6;
inline constexpr int32_t kTransparentOn = 7;
inline constexpr int32_t kTransparentOff = 8;
inline constexpr int32_t kPowerOn = 9;
inline constexpr int32_t kPowerOff = 10;

// Attempts of a lock that looks whether a unit away answers again.
inline constexpr int kFewLockAttempts = 3;

inline QString voBusSettings() {
    return QStringLiteral("9600,n,8,1");
}
inline QString modbusSettings() {
    return QStringLiteral("9600,n,8,2");
}

inline QString memName(voMemTypes memType) {
    return memType == voEEPROM ? QStringLiteral(" in EEPROM") : QStringLiteral(" in RAM");
}

// Progress of `done` out of `total` in percent, rounded as VB's CInt does.
inline int percent(double done, double total) {
    if (total <= 0) return 0;
    return std::min(100, static_cast<int>(vb::RoundHalfEven(done / total * 100.0)));
}

inline bool isRegister(voMemTypes memType) {
    return memType == voMBIR || memType == voMBHR;
}

}  // namespace MEMLINK_NS::adresslevel
