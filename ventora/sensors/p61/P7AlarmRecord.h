#pragma once

#include <cstdint>

// The bytes of a platform-7 alarm record that frm61 writes, as pure
// functions of the cells' old values.
namespace ventora::p61 {

// Byte 2 keeps bits 0-6 and carries the slope in bit 7 (1 = falling, "<");
// bytes 4-5 are &H3FFF for a falling slope and 0 for a rising one.
struct SlopeBytes {
    float slope;
    float wordHigh;
    float wordLow;
};
SlopeBytes SlopeBytesOf(float oldSlopeCell, bool falling);
bool IsFalling(float slopeCell);

// The level word's high byte always has bit 7 clear: bit 15 of the word is
// not part of the level, so a level is a word of 0..LevelHighest.
float LevelHighByte(uint8_t high);
inline constexpr int LevelHighest = 0x7FFF;

// The channel cell keeps its high nibble and takes the code in the low one.
float ChannelCellOf(float oldChannelCell, int code);
int ChannelCodeOf(float channelCell);

// Platform 61: two display codes in one byte, the first in the low nibble.
float DisplayPairOf(int first, int second);
int LowNibble(float cell);
int HighNibble(float cell);

}  // namespace ventora::p61
