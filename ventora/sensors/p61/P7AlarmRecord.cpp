/*
 * Byte arithmetic over image cells held as floats. Each function takes a cell's bits, masks or
 * combines nibbles and returns the new cell value, so frm61 can change part of a byte and keep the
 * rest.
 */
#include "ventora/sensors/p61/P7AlarmRecord.h"

#include "ventora/engine/ImageCells.h"

namespace ventora::p61 {

using ImageCells::bitsOf;

// Example: an old cell of 0x85 gives {5, 0, 0} for a rising slope and {0x85, 0x3F, 0xFF} for a
// falling one; bits 0-6 survive either way.
SlopeBytes SlopeBytesOf(float oldSlopeCell, bool falling) {
    const auto kept = static_cast<float>(bitsOf(oldSlopeCell) & 0x7F);
    if (falling) return {kept + 0x80, 0x3F, 0xFF};
    return {kept, 0, 0};
}

bool IsFalling(float slopeCell) {
    return (bitsOf(slopeCell) & 0x80) != 0;
}

float LevelHighByte(uint8_t high) {
    return static_cast<float>(high & 0x7F);
}

float ChannelCellOf(float oldChannelCell, int code) {
    return static_cast<float>((bitsOf(oldChannelCell) & 0xF0) + code);
}

int ChannelCodeOf(float channelCell) {
    return static_cast<int>(bitsOf(channelCell) & 0x0F);
}

// Example: first code 4 and second code 6 give 100, that is 0x64.
float DisplayPairOf(int first, int second) {
    return static_cast<float>(first + 16 * second);
}

int LowNibble(float cell) {
    return static_cast<int>(bitsOf(cell) & 0x0F);
}

int HighNibble(float cell) {
    return static_cast<int>((bitsOf(cell) & 0xF0) / 16);
}

}  // namespace ventora::p61
