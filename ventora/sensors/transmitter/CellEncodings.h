#pragma once

#include <QString>
#include <cstdint>

#include "ventora/kit/SettingRange.h"

// How the transmitter-controller keeps its settings in EEPROM bytes. Each
// encoding is a pair: the byte(s) for a typed value, and the text the window
// shows for the byte(s). Bytes come back as floats because the memory image
// holds floats.
namespace ventora::transmitter {

struct Word {
    float high = 0;
    float low = 0;
};

// Switching levels, -100..100 %: magnitude in bits 0..6, sign in bit 7. A
// magnitude beyond 100 % is limited to 127 so that it never reaches the sign.
float LevelByte(float percent);
QString LevelText(float byte);
bool LevelNegative(float byte);

// Output baselines, -200..200: rounded up, limited to 255 so that the top of
// the range still fits the byte.
float BaselineByte(float value);
int BaselineValue(float byte);

// Integration times 2, 4 .. 256 s as the exponent n of 2 * 2^n in 3 bits.
int IntegrationField(float seconds);
int IntegrationSeconds(float field);

// Set points: the engineering value without the channel's offset, plus 5000,
// all 16 bits.
Word SetPointWord(const QString& text, float channel);
QString SetPointText(float high, float low, float channel);

// Function points: the raw channel value (with the channel's offset) in 15
// bits; bit 7 of the high byte is the caller's flag and is left at 0 here.
Word PointWord(float raw);
Word PointWord(const QString& text, float channel);
float PointRaw(float high, float low);
QString PointText(float high, float low, float channel);
// A point word written over an old high byte whose flag (bit 7) stays.
float KeepFlag(float oldHigh, float newHigh);

// Trigger times 0..127 with the unit in bit 7 (1 = minutes).
float TimeByte(float value, bool minutes);

bool Bit(float byte, int bit);

// What a box of each encoding takes: the values its byte or word holds,
// read through the encoding (kit::SettingRange). A set point is a level
// (asLevel); a point's range is its word's, which a point box narrows to a
// level and the sequential ranges use as it is.
kit::SettingRange LevelRange(const QString& caption);
kit::SettingRange BaselineRange(const QString& caption);
kit::SettingRange IntegrationRange(const QString& caption);
kit::SettingRange SetPointRange(const QString& caption, float channel);
kit::SettingRange PointRange(const QString& caption, float channel);
kit::SettingRange TimeRange(const QString& caption, const QString& unit);

}  // namespace ventora::transmitter
