#pragma once

#include <cstdint>

// Byte and sign conversions for values read from and written to the device.
namespace mTools {

// Rounds (halves to even); when bit 7 of the rounded value is set the result
// is value - 256 (of the unrounded value), else the value itself.
float ToSigned8(float value);
// -128..-1 become 128..255; anything else passes.
int16_t ToUnsigned8(int16_t value);
// The lowest bit present in a positive mask, 0 for a mask of 0 or below. It
// lets the event loop run between its steps.
int32_t LowestSetBit(int32_t mask);
// -32768..-1 become 32768..65535.
int32_t ToUnsigned16(int16_t value);
// 0..65535 as a 16-bit signed value; anything else is the overflow error 6.
int16_t ToSigned16(int32_t value);
uint8_t HiByte(int32_t value);
uint8_t LoByte(int32_t value);

}  // namespace mTools
