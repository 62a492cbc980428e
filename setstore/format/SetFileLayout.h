#pragma once

#include <cstdint>

// Where things stand in a settings file. Every number is little-endian.
//
//   offset 0   format byte (1)
//   offset 1   checksum: sum of every byte from offset 17 on, modulo 65536
//   offset 3   byte count: number of bytes from offset 17 on
//   offset 5   number of packs, offset 6 zero (read together they are the same count)
//   offset 7   part byte of the device the settings came from
//   offset 8   nine reserved zero bytes
//   offset 17  the packs: type (2), content length n (2), n content bytes
namespace setfile::layout {

inline constexpr int kFormatByte = 0;
inline constexpr int kChecksum = 1;
inline constexpr int kByteCount = 3;
inline constexpr int kPackCount = 5;
inline constexpr int kPackCountHigh = 6;
inline constexpr int kPartByte = 7;
inline constexpr int kHeaderSize = 17;

inline constexpr int kPackHeaderSize = 4;
// The byte count and every length are 16-bit fields.
inline constexpr int kMaxPackBytes = 65535;
// The writer writes these types, in ascending order; the reader accepts up to kLastReadType.
inline constexpr int kFirstWrittenType = 1;
inline constexpr int kLastWrittenType = 50;
inline constexpr int kLastReadType = 30;

// Progress of byte `index` of `count`: index / count * 100, halves to even, at most 100.
int progressPercent(double index, double count);

}  // namespace setfile::layout
