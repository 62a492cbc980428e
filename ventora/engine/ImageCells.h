#pragma once

#include <cmath>
#include <cstdint>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/snscom.h"

// Small helpers over the memory images for the channel, table, settings and
// calibration code: bounds-checked cells, big-endian words, and the on-demand
// read every accessor uses (100 attempts, port closed, failure reported).
namespace ventora::ImageCells {

inline constexpr uint8_t OnDemandTries = 100;

// A cell number computed from numbers, rounded as an image index is; a
// number outside the image is the subscript error 9.
inline int eeIndex(double cell) {
    const double r = vb::RoundHalfEven(cell);
    if (!(r >= 0 && r < EECells)) throw VbError::subscriptOutOfRange();
    return static_cast<int>(r);
}
inline int ramIndex(double cell) {
    const double r = vb::RoundHalfEven(cell);
    if (!(r >= 0 && r < RAMCells)) throw VbError::subscriptOutOfRange();
    return static_cast<int>(r);
}

inline float ee(double cell) {
    return EEImage[eeIndex(cell)];
}
inline float ram(double cell) {
    return RAMImage[ramIndex(cell)];
}
inline bool eeValid(double cell) {
    return EEValid[eeIndex(cell)];
}
inline bool ramValid(double cell) {
    return RAMValid[ramIndex(cell)];
}

inline float eeWord(double high) {
    return ee(high) * 256.0f + ee(high + 1);
}
inline float ramWord(double high) {
    return ram(high) * 256.0f + ram(high + 1);
}

// The bits of a cell's value as VB's And sees them (the value rounded).
inline int64_t bitsOf(float value) {
    if (!std::isfinite(value)) throw VbError::overflow();
    return static_cast<int64_t>(vb::RoundHalfEven(value));
}

inline bool readRAM(int cell, int count, bool keepOpen = false) {
    return ReadSensorBlock(0, static_cast<float>(cell), static_cast<uint8_t>(count), false,
                           keepOpen, OnDemandTries, true);
}
inline bool readEEPROM(int address, int count, bool keepOpen = false) {
    return ReadSensorBlock(0, static_cast<float>(address), static_cast<uint8_t>(count), true,
                           keepOpen, OnDemandTries, true);
}

// Stores a word high byte first; HiByte and LoByte limit it to 65535 and
// take a negative value's two's complement.
inline void setEEWord(double high, float value) {
    const int h = eeIndex(high);
    const int l = eeIndex(high + 1);
    EEImage[h] = Common::HiByte(value);
    EEImage[l] = Common::LoByte(value);
}
inline void setRAMWord(double high, float value) {
    const int h = ramIndex(high);
    const int l = ramIndex(high + 1);
    RAMImage[h] = Common::HiByte(value);
    RAMImage[l] = Common::LoByte(value);
}

}  // namespace ventora::ImageCells
