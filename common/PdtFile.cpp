/*
 * Decodes the product-definition file: its name from the part number, little-endian integers from
 * its bytes, and coefficients from mantissa and exponent pairs.
 */
#include "common/PdtFile.h"

#include <cmath>

#include "common/VbMath.h"

namespace PdtFile {

QString fileName(uint8_t part) {
    return QStringLiteral("DEF%1.PDT").arg(part, 5, 10, QLatin1Char('0'));
}

int32_t longAt(const QByteArray& bytes, int offset) {
    if (offset < 0 || offset + 4 > bytes.size()) return 0;
    uint32_t v = 0;
    // Shifting the highest byte in first makes bytes 01 02 00 00 read as 0x0201, that is 513.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return static_cast<int32_t>(v);
}

float coefficient(const QByteArray& bytes, int offset) {
    const double power = std::pow(10.0, static_cast<double>(longAt(bytes, offset + 4)));
    return vb::CSng(static_cast<double>(longAt(bytes, offset)) * power);
}

}  // namespace PdtFile
