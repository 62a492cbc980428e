#pragma once

#include <QString>
#include <cstdint>

class QObject;

// The number helpers every window and the device code share, and the entry
// to the wait window.
namespace ventora::Common {

// A 16-bit two's-complement reading of value: value - 65536 when bit 15 of the
// rounded value is set, else the value itself.
double ToSigned16(float value);
// value - 256 when bit 7 of the rounded value is set, else the value itself.
float ToSigned8(float value);
// value + 65536 for a negative value, else the value itself.
float ToUnsigned16(float value);

// Tolerant reading of a typed number: digits and "-" stay, "," and "." both
// become the decimal point, everything else is dropped; then the longest
// leading decimal number counts (0 when there is none). "12,5" gives 12.5,
// "-7 C" gives -7, "1a2" gives 12, "5-3" gives 5.
float ParseNumber(const QString& text);

// Bits 8..15 and 0..7 of the value rounded halves-to-even (two's complement
// for negative values). A value above 65535 is first limited to 65535 in the
// caller's own variable, which callers rely on.
uint8_t HiByte(float& value);
uint8_t LoByte(float& value);

// Above 0 the next whole number up (2.1 gives 3); at or below 0 the next whole
// number down (-2.5 gives -3).
float RoundUpPositive(float value);

// Logical shift right: zeros come in from the left. Counts 0..31.
int32_t ShiftRight(int32_t value, int16_t count);

// Shows, updates or, with an empty text, closes the wait window in force
// (WaitWindow.h). caller gets the hourglass while the window is up and owns
// the window.
void ShowMessage(const QString& text, bool noProgressBar = false, QObject* caller = nullptr,
                 bool hideLine1 = false, bool hideLine2 = false, bool hideLine3 = false);

}  // namespace ventora::Common
