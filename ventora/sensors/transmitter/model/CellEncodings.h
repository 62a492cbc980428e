#pragma once

#include <cstdint>

// The one-byte encodings of the transmitter-controller's output cells, with
// the limits that keep every stored value inside its cell: a send stops at
// the first image cell that is not a whole number 0..255.
namespace ventora::transmitter::CellEncodings {

// Output baselines are -200..200 percent; the device holds them in one byte
// as (v + 200) / 400 of the full range, rounded up.
inline constexpr float BaselineLimit = 200.0f;
uint8_t BaselineByte(float percent);
// The whole percentage a baseline byte really holds (rounded down).
int BaselineShown(float byte);

// Switching levels are -100..100 percent: magnitude in bits 0..6 (of 127),
// sign in bit 7.
inline constexpr float LevelLimit = 100.0f;
uint8_t LevelByte(float percent);

// A 15-bit function point whose high byte keeps bit 7 (the function's sign or
// slope flag) of the byte it replaces.
uint8_t PointHighByte(float oldHigh, float raw);
uint8_t PointLowByte(float raw);

}  // namespace ventora::transmitter::CellEncodings
