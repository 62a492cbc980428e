#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"
#include "memlink/frames/VoBusFrames.h"

namespace MEMLINK_NS {

// The guard bytes and confirmation words that some device commands carry so
// that a stray frame cannot store or restart anything. They belong to the
// device firmware, so they are per-user settings (section "Device") with the
// values of the current firmware as defaults.
class DeviceConstants {
public:
    // Own protocol, second command set: argument bytes of commands 1, 2 and 3.
    static uint8_t guardRAMtoEEPROM();
    static uint8_t guardLockEEPROM();
    static uint8_t guardUnlockEEPROM();
    // The three together, as the command frames take them.
    static VoBusFrames::Guards voBusGuards();

    // Modbus variant: data of the lock and unlock commands and the ASCII words
    // of restart (7 bytes), transparent on (11 bytes) and power on (7 bytes).
    static uint8_t modbusLockEEPROM();
    static uint8_t modbusUnlockEEPROM();
    static QByteArray modbusRestartWord();
    static QByteArray modbusTransparentWord();
    static QByteArray modbusPowerOnWord();

    static const QString& section();

private:
    static uint8_t byteSetting(const QString& key, uint8_t defaultValue);
    static QByteArray wordSetting(const QString& key, const char* defaultValue, int length);
};

}  // namespace MEMLINK_NS
