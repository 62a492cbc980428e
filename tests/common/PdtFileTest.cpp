/*
 * Checks PdtFile's readers of little-endian 32-bit integers. Coefficients are read as mantissa and
 * exponent pairs. Reads past either end give zero.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "VbErrorAssertions.h"
#include "common/PdtFile.h"

namespace {
// Packs each value as four little-endian bytes.
QByteArray longs(std::initializer_list<int32_t> values) {
    QByteArray bytes;
    for (int32_t v : values) {
        char le[4];
        qToLittleEndian(v, le);
        bytes.append(le, 4);
    }
    return bytes;
}
}  // namespace

TEST(PdtFile, CoefficientsAreMantissaTimesPowerOfTen) {
    // The pairs sit at offsets 0, 8, 16 and 24: (1,0) gives 1, (-1,-3) gives -0.001, (12345,2)
    // gives 1234500, and (7,40) overflows.
    const QByteArray bytes = longs({1, 0, -1, -3, 12345, 2, 7, 40});
    EXPECT_FLOAT_EQ(PdtFile::coefficient(bytes, 0), 1.0f);
    EXPECT_FLOAT_EQ(PdtFile::coefficient(bytes, 8), -0.001f);
    EXPECT_FLOAT_EQ(PdtFile::coefficient(bytes, 16), 1234500.0f);
    EXPECT_VB_ERROR(PdtFile::coefficient(bytes, 24), 6);  // 7e40 is beyond a Single
}

TEST(PdtFile, IntegersPastTheEndReadAsZero) {
    // Only three of the four bytes remain, too few for one integer.
    const QByteArray bytes = longs({-2}).left(3);
    EXPECT_EQ(PdtFile::longAt(longs({-2}), 0), -2);
    EXPECT_EQ(PdtFile::longAt(bytes, 0), 0);
    EXPECT_EQ(PdtFile::longAt(bytes, -1), 0);
    // The number is zero-padded to five digits in the name.
    EXPECT_EQ(PdtFile::fileName(225), "DEF00225.PDT");
}
