#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The product-definition file DEF<nnnnn>.PDT: sensor coefficients in records
// of 96 bytes, signed 32-bit little-endian integers, each coefficient a
// mantissa followed by a power of ten. The program and the calibration
// library both read it.
namespace PdtFile {

inline constexpr int RecordSize = 96;
// Offset of coefficient A in a record; B..E follow, 8 bytes apart.
inline constexpr int CoefficientsOffset = 40;

// "DEF00225.PDT" for part 225.
QString fileName(uint8_t part);
// The integer at a byte offset; 0 for one that lies (partly) past the end.
int32_t longAt(const QByteArray& bytes, int offset);
// mantissa × 10^exponent from the pair at a byte offset, as a Single; one
// beyond the Single range is the overflow error 6.
float coefficient(const QByteArray& bytes, int offset);

}  // namespace PdtFile
