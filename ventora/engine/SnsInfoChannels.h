#pragma once

#include <QString>
#include <cstdint>

#include "ventora/engine/NumberRange.h"

// The measuring channels of the older device families: which channels a
// device has, their names, sensor types and case bytes, the unit of a channel,
// the text of a raw value and the raw value of a typed text, and the live
// value of a channel. Channel codes are Singles holding whole numbers; their
// meaning depends on the platform (on platform 5 the codes 0..3 are the
// channels of the product definition). Cells missing from the images are read
// from the device on demand; failures show in StatusText.
namespace ventora {

QString ChannelName(float code, bool relay);
// noDtemp: the derived temperature (code 8) counts as absent; inputsOnly: the
// outputs (codes 0, 1, 9, 10) count as absent.
bool ChannelPresent(float code, bool noDtemp, bool inputsOnly);
uint8_t ChannelType(float code);

// From the channel's case byte. ChannelDivisor: 1, 10, 100 or 1000 by the
// decimals; ChannelSigned: 1 when stored values carry an offset of 5000;
// ChannelScale: the extra divisor. Divisor and scale are 0 when the case byte
// cannot be read.
float ChannelDivisor(float code);
// A value taken to the decimals of a ChannelDivisor (halves to even).
float RoundToDecimals(float value, float divisor);
uint8_t ChannelSigned(float code);
uint8_t ChannelScale(float code);

QString UnitText(float code);

// The display text of a raw value, in the system's number format. noOffset:
// the value carries no 5000 offset; keepFraction: the scale division keeps
// its fraction. Empty when the channel's case byte cannot be read (StatusText
// then says why).
QString ValueToText(float raw, float code, bool noOffset = false, bool keepFraction = false);
// The raw value of a typed text (read with ParseNumber), rounded to the
// nearest raw word: every text ValueToText gives (without keepFraction) reads
// back as the word it was made from, or, where several words show alike, as
// one that shows the same. 0 when the channel's case byte cannot be read
// (StatusText then says why).
float TextToValue(const QString& text, float code, bool noOffset = false);

// What a box or an answer in the channel takes whose cell holds the words
// lowest..highest, shown and read through the channel's conversion
// (ValueToText, TextToValue). signedWords: the cell holds 16-bit two's
// complement words (platform 7), given from -32768. A level or a
// concentration takes asLevel() of it.
NumberRange ChannelWordRange(const QString& caption, const QString& unit, float channel,
                             double lowest, double highest, bool signedWords = false);

// The live raw value of a channel, read from the device (0 when that fails).
// blockRefresh reads the platform's whole measurement area instead, at most
// once every 2 seconds, and takes the value from the image.
float ChannelValue(float code, bool blockRefresh);

}  // namespace ventora
