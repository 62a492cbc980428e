#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Files as the devices' tools write them, built byte by byte for the tests.
namespace testfiles {

// A settings-file block: type, then its data (the length is the data's).
struct Block {
    int type;
    QByteArray data;
};

// Header (kind, checksum, count, block count, offset 7 as given, zeros) and
// the blocks, as both the engine's settings code and the settings-file
// library write them.
QByteArray setFile(const std::vector<Block>& blocks, uint8_t kind = 1, uint8_t offset7 = 0);
// A block's worth of bytes: value(i) for i = 0..length − 1.
QByteArray pattern(int length, int seed);
// Sets a 16-bit little-endian field and fixes the checksum.
void setWord(QByteArray& file, int offset, int value);
void fixChecksum(QByteArray& file);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// One record of a product definition: coefficients A..E as mantissa and
// decimal exponent, the top of the range and the presence value.
struct PdtRecord {
    std::array<int32_t, 5> mantissa{};
    std::array<int32_t, 5> exponent{};
    int32_t tmax = 0;
    int32_t channelOn = 0;
};

struct Pdt {
    std::array<PdtRecord, 4> records{};
    std::array<QByteArray, 4> names;  // up to 15 bytes each, zero-filled
    std::array<int32_t, 4> formats{};
    QByteArray bytes() const;
};

// The least product definition a platform-5 window opens with: CO2 in ppm
// on the first channel, over 0..2000.
Pdt plainCo2Definition();

}  // namespace testfiles
