/*
 * Damages settings-file bytes for the fuzz test. mutate applies one to three random damages. Half
 * of the time it then reseals the header, setting the checksum word at offset 1 and the byte-count
 * word at offset 3 over every byte from offset 17 on. packStarts follows the 4-byte pack headers,
 * made of a type word and a length word, to choose which pack to hit. All randomness comes from
 * below(), so one seed always gives the same sequence of files.
 */
#include "SetFileMutator.h"

#include <vector>

void SetFileMutator::setWord(QByteArray& file, qsizetype offset, int value) {
    // A little-endian word is written only when both of its bytes lie inside the file; for
    // example, offset size - 1 is skipped.
    if (offset < 0 || offset + 1 >= file.size()) return;
    file[offset] = static_cast<char>(value & 0xFF);
    file[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void SetFileMutator::reseal(QByteArray& file) {
    // Files shorter than the 17-byte header are left unchanged. The sum and the count are
    // truncated to 16 bits.
    if (file.size() < 17) return;
    int sum = 0;
    for (qsizetype i = 17; i < file.size(); ++i) sum += static_cast<uint8_t>(file[i]);
    setWord(file, 1, sum & 0xFFFF);
    setWord(file, 3, static_cast<int>((file.size() - 17) & 0xFFFF));
}

std::vector<qsizetype> SetFileMutator::packStarts(const QByteArray& file) {
    std::vector<qsizetype> starts;
    qsizetype at = 17;
    // The walk trusts each length word and stops once fewer than 4 bytes remain for a header. The
    // last start may therefore have content that runs past the end. Example: a pack at 17 with
    // length 3 leads to the next pack at 24.
    while (at + 4 <= file.size()) {
        starts.push_back(at);
        at += 4 + static_cast<uint8_t>(file[at + 2]) + 256 * static_cast<uint8_t>(file[at + 3]);
    }
    return starts;
}

void SetFileMutator::damage(QByteArray& file) {
    const int size = static_cast<int>(file.size());
    const std::vector<qsizetype> packs = packStarts(file);
    const qsizetype pack =
        packs.empty() ? 17 : packs[static_cast<size_t>(below(static_cast<int>(packs.size())))];
    switch (below(10)) {
        case 0:  // flipped bits
            for (int n = 1 + below(4); n > 0 && size > 0; --n) {
                const int at = below(size);
                file[at] = static_cast<char>(file[at] ^ (1 << below(8)));
            }
            break;
        case 1:  // truncated
            file.truncate(below(size + 1));
            break;
        case 2:  // pack count
            // One time in four the count becomes 0; otherwise it shifts by -2 to +2, wrapping
            // through char.
            if (size > 5) file[5] = static_cast<char>(below(4) == 0 ? 0 : file[5] + below(5) - 2);
            break;
        case 3:  // byte count
            // One time in four the count becomes 0xFFFF; otherwise it is the true count off by -4
            // to +4.
            setWord(file, 3, below(4) == 0 ? 0xFFFF : size - 17 + below(9) - 4);
            break;
        case 4:  // a pack's length
            setWord(file, pack + 2, below(3) == 0 ? 0xFFFF : below(size + 8));
            break;
        case 5:  // a pack's type: duplicate, unknown, high byte set
        {
            const int types[] = {0, 1, 9, 10, 11, 12, 13, 14, 15, 20, 30, 31, 50, 0x10B, 0xFFFF};
            setWord(file, pack, types[below(15)]);
            break;
        }
        case 6:  // a pack duplicated at the end
            if (!packs.empty() && pack < size) {
                // Copies the pack header plus a random length of what follows it, which mid clips
                // at the end, and counts one more pack.
                file.append(file.mid(pack, 4 + below(size - static_cast<int>(pack))));
                if (size > 5) file[5] = static_cast<char>(file[5] + 1);
            }
            break;
        case 7:  // bytes inserted
            file.insert(below(size + 1), QByteArray(1 + below(6), static_cast<char>(below(256))));
            break;
        case 8:  // bytes removed
            if (size > 0) file.remove(below(size), 1 + below(6));
            break;
        default:  // a condition count blown up
            setWord(file, pack + 4, below(2) == 0 ? 0xFFFF : 0x7FFF);
            break;
    }
}

QByteArray SetFileMutator::mutate(QByteArray file) {
    // `file` is taken by value, so the caller's seed file stays intact across runs.
    for (int n = 1 + below(3); n > 0; --n) damage(file);
    if (below(2) == 0) reseal(file);
    return file;
}
