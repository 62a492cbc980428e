/*
 * Reads guard bytes and confirmation words from the "Device" section of the user settings, falling
 * back to a built-in default whenever the stored text cannot be used. Byte settings accept
 * decimal, or hexadecimal with a prefix, up to 255; word settings must have exactly the length the
 * frame carries. Every getter calls the settings store on each call, and nothing is kept between
 * calls.
 */
#include "memlink/link/DeviceConstants.h"

#include "platform/UserSettings.h"

namespace MEMLINK_NS {

const QString& DeviceConstants::section() {
    // A function-local static builds the name once, on first use, and hands out the same object
    // after that.
    static const QString name = QStringLiteral("Device");
    return name;
}

uint8_t DeviceConstants::byteSetting(const QString& key, uint8_t defaultValue) {
    // The default is passed as the setting's default text too, so an absent setting parses back to
    // it.
    const QString text =
        UserSettings::GetSetting(section(), key, QString::number(defaultValue)).trimmed();
    bool ok = false;
    // Decimal, or hexadecimal as "0x5A" or "&H5A".
    uint value = 0;
    // The prefix test ignores case, so "0X5a" and "&h5A" read as hexadecimal; "5A" with no prefix
    // fails as decimal and gives the default.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        value = text.mid(2).toUInt(&ok, 16);
    } else {
        value = text.toUInt(&ok, 10);
    }
    // Text that does not parse, or a value above a byte such as "300", gives the default rather
    // than a wrapped value.
    if (!ok || value > 255) return defaultValue;
    return static_cast<uint8_t>(value);
}

QByteArray DeviceConstants::wordSetting(const QString& key, const char* defaultValue, int length) {
    // The length is checked on the Latin-1 bytes, so "RESTART" (7) stands and "RESTARTS" (8) falls
    // back to the default.
    const QByteArray text =
        UserSettings::GetSetting(section(), key, QString::fromLatin1(defaultValue)).toLatin1();
    // The frame carries a fixed length; a setting of another length cannot be
    // what the device expects, so the default stands.
    if (text.size() != length) return QByteArray(defaultValue, length);
    return text;
}

uint8_t DeviceConstants::guardRAMtoEEPROM() {
    return byteSetting(QStringLiteral("GuardRAMtoEEPROM"), 0x5A);
}
uint8_t DeviceConstants::guardLockEEPROM() {
    return byteSetting(QStringLiteral("GuardLockEEPROM"), 0xA5);
}
uint8_t DeviceConstants::guardUnlockEEPROM() {
    return byteSetting(QStringLiteral("GuardUnlockEEPROM"), 0x3C);
}
VoBusFrames::Guards DeviceConstants::voBusGuards() {
    return {guardRAMtoEEPROM(), guardLockEEPROM(), guardUnlockEEPROM()};
}
uint8_t DeviceConstants::modbusLockEEPROM() {
    return byteSetting(QStringLiteral("ModbusLockEEPROM"), 0xA5);
}
uint8_t DeviceConstants::modbusUnlockEEPROM() {
    return byteSetting(QStringLiteral("ModbusUnlockEEPROM"), 0x3C);
}
QByteArray DeviceConstants::modbusRestartWord() {
    return wordSetting(QStringLiteral("ModbusRestartWord"), "RESTART", 7);
}
QByteArray DeviceConstants::modbusTransparentWord() {
    return wordSetting(QStringLiteral("ModbusTransparentWord"), "TRANSPARENT", 11);
}
QByteArray DeviceConstants::modbusPowerOnWord() {
    return wordSetting(QStringLiteral("ModbusPowerOnWord"), "POWERON", 7);
}

}  // namespace MEMLINK_NS
