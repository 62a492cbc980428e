/*
 * Builds binary test files byte by byte: a settings file of typed blocks behind a 17-byte header,
 * a 640-byte product definition of four records, and plain file read and write helpers. setFile
 * appends each block as a little-endian type and length followed by its data, then fills the
 * header and calls setWord, which always ends by recomputing the checksum through fixChecksum. The
 * checksum covers only the bytes after the header, so header edits never change it, but direct
 * edits to the body need fixChecksum afterwards. Pdt::bytes places records, names and formats at
 * fixed offsets, with filler bytes between them.
 */
#include "TestFiles.h"

#include <QFile>

namespace testfiles {

namespace {

// Stores a 32-bit value little-endian; a negative value goes through its unsigned form, so -1
// becomes four 0xFF bytes.
void putLong(QByteArray& bytes, int offset, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

QByteArray setFile(const std::vector<Block>& blocks, uint8_t kind, uint8_t offset7) {
    QByteArray file(17, '\0');
    for (const Block& b : blocks) {
        QByteArray head(4, '\0');
        head[0] = static_cast<char>(b.type & 0xFF);
        // Only the low 16 bits of the type and of the data length are kept.
        head[1] = static_cast<char>(b.type >> 8);
        head[2] = static_cast<char>(b.data.size() & 0xFF);
        head[3] = static_cast<char>(b.data.size() >> 8);
        file += head + b.data;
    }
    file[0] = static_cast<char>(kind);
    // The block count fits one byte, so more than 255 blocks wrap.
    file[5] = static_cast<char>(blocks.size());
    file[7] = static_cast<char>(offset7);
    // Stores the body length after the header, e.g. one block of 10 data bytes gives 4 + 10 = 14;
    // setWord then refreshes the checksum.
    setWord(file, 3, static_cast<int>(file.size()) - 17);
    return file;
}

QByteArray pattern(int length, int seed) {
    QByteArray data(length, '\0');
    // With seed 3 the bytes run 3, 10, 17, …, wrapping modulo 256.
    for (int i = 0; i < length; ++i) data[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return data;
}

void fixChecksum(QByteArray& file) {
    uint32_t sum = 0;
    // Only the low 16 bits of the byte sum are stored, at offsets 1 and 2.
    for (qsizetype i = 17; i < file.size(); ++i) sum += static_cast<uint8_t>(file[i]);
    file[1] = static_cast<char>(sum & 0xFF);
    file[2] = static_cast<char>((sum >> 8) & 0xFF);
}

void setWord(QByteArray& file, int offset, int value) {
    file[offset] = static_cast<char>(value & 0xFF);
    file[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    fixChecksum(file);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray Pdt::bytes() const {
    // Record k starts at 96·k; coefficient c sits at +40+8c (mantissa) and +44+8c (exponent), e.g.
    // k = 1 puts A's mantissa at 136.
    QByteArray file(640, '\0');
    for (int k = 0; k < 4; ++k) {
        const int base = 96 * k;
        const PdtRecord& r = records[k];
        for (int c = 0; c < 5; ++c) {
            putLong(file, base + 40 + 8 * c, r.mantissa[c]);
            putLong(file, base + 44 + 8 * c, r.exponent[c]);
        }
        putLong(file, base + 80, r.tmax);
        putLong(file, base + 88, r.channelOn);
        // Names longer than 15 bytes are cut; shorter ones leave zeros.
        for (int i = 0; i < names[k].size() && i < 15; ++i) file[424 + 15 * k + i] = names[k][i];
        putLong(file, 624 + 4 * k, formats[k]);
    }
    // Bytes the reader does not interpret, so a test sees them ignored.
    for (int i = 384; i < 424; ++i) file[i] = 'x';
    for (int i = 484; i < 624; ++i) file[i] = 'y';
    return file;
}

Pdt plainCo2Definition() {
    Pdt pdt;
    for (auto& record : pdt.records) {
        record.mantissa = {1, 1, 1, 1, 1};
        record.tmax = 2000;
    }
    // Only record 0 is switched on, named and given a format; the other three keep zeros there.
    pdt.records[0].channelOn = 1;
    pdt.names[0] = QByteArray("CO2");
    pdt.formats[0] = 4;
    return pdt;
}

}  // namespace testfiles
