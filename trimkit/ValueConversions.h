#pragma once

#include <QString>
#include <cstdint>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// Between a channel's raw 16-bit register value and the text a technician
// reads or types, by the channel's case byte in the device (decimals in bits
// 0-1, unit in bits 2-4, extra divisor in bits 5-6). The case byte is read
// through the register map of gCalSensor.
class ValueConversions {
public:
    static int16_t lngToSint(int32_t lngValue);
    static int32_t SintToLng(int16_t intValue);

    // The leading number of a text after dropping everything but digits,
    // "-" and the decimal separators ("," and "." both count as one).
    static float getVal(const QString& Txt);
    // Whether getVal finds any digit in the text at all.
    static bool holdsNumber(const QString& Txt);

    static QString GetChanUnit(uint8_t Ch);
    static float ConvFromUser(const QString& Txt, uint8_t Ch);
    static QString ConvToUser(float& Value, uint8_t Ch, bool Komma);

    // A single as VB writes it: up to 7 significant digits, the user's
    // decimal separator, no group separators.
    static QString singleText(float value);

    // The case byte of a channel, not forced.
    static int32_t caseByte(uint8_t Ch);
    static double decimalsFactor(int32_t caseByte);
    static double divisorFactor(int32_t caseByte);
};

}  // namespace TRIMKIT_NS
