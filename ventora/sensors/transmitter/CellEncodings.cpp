/*
 * Implements the byte encodings of the transmitter-controller's EEPROM cells. Each pair turns a
 * typed value or text into the float byte(s) the memory image holds, and turns those bytes back
 * into a value or text. Each *Range function wraps a pair into a kit::SettingRange for the
 * window's boxes. Bytes that arrive as floats pass through wholeByte before any bit is masked.
 * Text goes through the engine's TextToValue and ValueToText with the channel code, so scaling and
 * units follow the channel.
 */
#include "ventora/sensors/transmitter/CellEncodings.h"

#include <cmath>

#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/SnsInfoChannels.h"

namespace ventora::transmitter {

namespace {

// Every bit test here goes through this, so a fractional byte from the image is rounded with
// vb::RoundHalfEven before the int cast.
int wholeByte(float value) {
    return static_cast<int>(vb::RoundHalfEven(value));
}

}  // namespace

bool Bit(float byte, int bit) {
    return ((wholeByte(byte) >> bit) & 1) != 0;
}

// Example: 100 gives 127 and -100 gives 127 + 128 = 255. The sign comes only from percent < 0,
// never from the magnitude.
float LevelByte(float percent) {
    double magnitude = vb::RoundHalfEven(static_cast<float>(std::fabs(percent) / 100.0f * 127.0f));
    if (magnitude > 127) magnitude = 127;
    return static_cast<float>(magnitude + (percent < 0 ? 128 : 0));
}

// Inverse of LevelByte: bits 0..6 are scaled back to 0..100 and rounded, and bit 7 gives the sign.
// Example: 255 gives 127, then 100, then "-100". A byte of 128 gives "-0".
QString LevelText(float byte) {
    const int magnitude = static_cast<int>(
        vb::RoundHalfEven(static_cast<float>((wholeByte(byte) & 0x7F) / 127.0f * 100.0f)));
    return (LevelNegative(byte) ? QStringLiteral("-") : QString()) + QString::number(magnitude);
}

bool LevelNegative(float byte) {
    return Bit(byte, 7);
}

// The value is multiplied by 0.64 after the +200 shift. Example: -200 gives 0, 0 gives 128, and
// 200 gives 256, which the limit pulls to 255.
float BaselineByte(float value) {
    const float byte = Common::RoundUpPositive((value + 200.0f) / 400.0f * 65536.0f / 256.0f);
    return byte > 255.0f ? 255.0f : byte;
}

// Computes byte * 1.5625 - 200 before vb::Int. Example: 128 gives 0 and 0 gives -200.
int BaselineValue(float byte) {
    return static_cast<int>(
        vb::Int(static_cast<float>(byte * 256.0f / 65536.0f * 400.0f - 200.0f)));
}

// Zero, negative and NaN seconds all give field 0. Otherwise the field is the low three bits of
// the rounded log2(seconds / 2). Example: 16 s gives log2(8) = 3.
int IntegrationField(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    const double n = vb::RoundHalfEven(std::log2(static_cast<double>(seconds) / 2.0));
    return static_cast<int>(n) & 7;
}

// 2 << n equals 2 * 2^n, so field 0 is 2 s and field 7 is 256 s. Only the low three bits of the
// rounded byte count.
int IntegrationSeconds(float field) {
    return 2 << (wholeByte(field) & 7);
}

Word SetPointWord(const QString& text, float channel) {
    float w = TextToValue(text, channel, true) + 5000.0f;
    Word word;
    word.high = static_cast<float>(Common::HiByte(w) & 0xFF);
    word.low = static_cast<float>(Common::LoByte(w));
    return word;
}

// Example: high 19 and low 136 give 19 * 256 + 136 - 5000 = 0.
QString SetPointText(float high, float low, float channel) {
    return ValueToText(high * 256.0f + low - 5000.0f, channel, true, false);
}

// Bit 7 of the high byte is cleared, so only 15 bits reach the word and KeepFlag can merge the
// caller's flag back in.
Word PointWord(float raw) {
    Word word;
    word.high = static_cast<float>(Common::HiByte(raw) & 0x7F);
    word.low = static_cast<float>(Common::LoByte(raw));
    return word;
}

Word PointWord(const QString& text, float channel) {
    return PointWord(TextToValue(text, channel, false));
}

// The flag bit is dropped so that it never enters the value. Example: high 0x81 and low 4 give 1 *
// 256 + 4 = 260.
float PointRaw(float high, float low) {
    return static_cast<float>((wholeByte(high) & 0x7F) * 256) + low;
}

QString PointText(float high, float low, float channel) {
    return ValueToText(PointRaw(high, low), channel, false, false);
}

// Example: old 0x80 and new 0x05 give 0x85 = 133. The flag comes from the old byte and the value
// bits from the new one.
float KeepFlag(float oldHigh, float newHigh) {
    return static_cast<float>((wholeByte(oldHigh) & 0x80) + (wholeByte(newHigh) & 0x7F));
}

// Example: 10 minutes gives 138. Bits above 6 of the value are lost.
float TimeByte(float value, bool minutes) {
    return static_cast<float>((wholeByte(value) & 0x7F) + (minutes ? 128 : 0));
}

kit::SettingRange LevelRange(const QString& caption) {
    return {caption, -100, 100, QStringLiteral("%")};
}

// The box stores the byte 0..255 but shows and accepts baselines through BaselineValue and
// BaselineByte.
kit::SettingRange BaselineRange(const QString& caption) {
    return kit::SettingRange::ofCell(
        caption, QStringLiteral("%"), 0, 255,
        [](double byte) { return QString::number(BaselineValue(static_cast<float>(byte))); },
        [](const QString& text) { return BaselineByte(Common::ParseNumber(text)); });
}

kit::SettingRange IntegrationRange(const QString& caption) {
    return {caption, static_cast<double>(IntegrationSeconds(0)),
            static_cast<double>(IntegrationSeconds(7)), QStringLiteral("s")};
}

// The box holds the whole 16-bit word and shows it as the channel value less 5000, the same offset
// SetPointWord adds.
kit::SettingRange SetPointRange(const QString& caption, float channel) {
    return kit::SettingRange::ofCell(
               caption, UnitText(channel), 0, 0xFFFF,
               [channel](double word) {
                   return ValueToText(static_cast<float>(word) - 5000.0f, channel, true, false);
               },
               [channel](const QString& text) {
                   return TextToValue(text, channel, true) + 5000.0f;
               })
        .asLevel();
}

// 0x7FFF matches the 15 bits that PointWord keeps.
kit::SettingRange PointRange(const QString& caption, float channel) {
    return ChannelWordRange(caption, UnitText(channel), channel, 0, 0x7FFF);
}

kit::SettingRange TimeRange(const QString& caption, const QString& unit) {
    return {caption, 0, 0x7F, unit};
}

}  // namespace ventora::transmitter
