/*
 * Keeps the fixed address sets as compact text rows. A block number is expanded into a byte mask
 * over its sweep the first time it is asked for, and the result is cached. BuildBlockMask copies
 * that mask into the shared BlockMask that the reads use.
 */
#include "ventora/engine/PredefinedBlocks.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>

#include "ventora/engine/MemoryImages.h"

namespace ventora {

namespace {

// One row serves the block numbers firstBlock..lastBlock. Its mask has sweepTop + 1 bytes, one for
// each address 0..sweepTop.
struct BlockRow {
    int32_t firstBlock;
    int32_t lastBlock;
    int sweepTop;
    // Addresses in the set (mask 255): "a-b" ranges and single addresses.
    const char* set;
    // "address: mask" pairs for bytes of which only some bits belong.
    const char* partial;
    // Blocks of a row shift the set by this many addresses per block number.
    int stride;
};

// clang-format off
constexpr std::array kBlocks{
    BlockRow{ 1,  1, 255, "31-32, 57, 162-196, 205-208", "", 0},
    BlockRow{ 2,  2, 255, "14, 20-23, 198-199", "", 0},
    BlockRow{ 3,  3, 255, "63, 130-131, 209-210", "", 0},
    BlockRow{ 4,  4, 255, "31-39, 57, 59-67, 128-145, 162-196, 202-210, 212-237", "", 0},
    BlockRow{ 6,  6, 255, "31-32, 57, 59-62, 162-196, 205-208, 212-213, 216-220, 223-232", "", 0},
    BlockRow{ 7,  7, 255, "14, 20-27, 39, 59-62, 68-75, 145-161, 197-200, 213-215, 220-222, 227, 234, 255", "", 0},
    BlockRow{ 8,  8, 255, "0-255", "", 0},
    BlockRow{ 9,  9, 255, "20-23, 39, 60, 70-71, 148-149, 156-159, 234", "", 0},
    BlockRow{11, 11, 255, "31-38, 57, 59-67, 128-144, 162-196, 202-210, 212, 216-219, 223-232, 235-237", "", 0},
    BlockRow{12, 12, 511, "32, 50-51, 76-81, 84-85, 222-223", "", 0},
    BlockRow{13, 13, 511, "0-31, 34, 38-40, 43-45, 50-51, 96-97, 106-149, 162-163, 173, 218-307", "90: 8; 95: 112; 165: 254", 0},
    BlockRow{15, 15, 511, "0-31, 34, 38-40, 43-45, 50-51, 96-97, 106-126, 131-149, 162-163, 173, 218-307", "90: 8; 95: 112; 127: 128; 129: 128; 165: 254", 0},
    BlockRow{20, 20, 255, "16-117, 128-253", "", 0},
    BlockRow{21, 21, 255, "46-61", "", 0},
    BlockRow{30, 30, 511, "0-511", "", 0},
    BlockRow{31, 31, 511, "12-43, 63-64, 72-75, 200-207, 211-213, 217-218, 230, 233, 236-243, 254", "", 0},
    BlockRow{32, 37, 511, "308-341", "", 34},
    BlockRow{39, 39, 511, "52-59, 98-99, 158-159, 170-171, 218-231", "", 0},
    BlockRow{40, 40, 511, "12-15, 30-34, 63, 72-75, 240-243, 254", "", 0},
    BlockRow{41, 41, 255, "12-41, 60-64, 67, 210-213, 230, 232-234, 240-243", "", 0},
};
// clang-format on

std::vector<uint8_t> buildMask(const BlockRow& row, int32_t block) {
    // Every address starts outside the set (0).
    std::vector<uint8_t> mask(static_cast<size_t>(row.sweepTop) + 1, 0);
    // For example the 32..37 row with stride 34: block 33 shifts 308-341 by 34 to 342-375, and
    // block 37 shifts it by 170 to 478-511, the top of its 511 sweep.
    const int shift = row.stride * (block - row.firstBlock);
    const QStringList items =
        QString::fromLatin1(row.set).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        // A single address such as "57" gives one part, so first and last are the same.
        const QStringList ends = item.trimmed().split(QLatin1Char('-'));
        const int first = ends.front().toInt() + shift;
        const int last = ends.back().toInt() + shift;
        for (int a = first; a <= last; ++a) mask[static_cast<size_t>(a)] = 255;
    }
    const QStringList partials =
        QString::fromLatin1(row.partial).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Partial masks are written after the set, so one would replace a full 255 at the same
    // address. For example "90: 8" keeps only the bit of value 8.
    for (const QString& item : partials) {
        const QStringList pair = item.split(QLatin1Char(':'));
        mask[static_cast<size_t>(pair[0].trimmed().toInt())] =
            static_cast<uint8_t>(pair[1].trimmed().toInt());
    }
    return mask;
}

}  // namespace

const std::vector<uint8_t>* PredefinedBlocks::maskOf(int32_t block) {
    // Masks are built lazily and kept for the whole run. Pointers handed out stay valid because
    // std::map never moves its nodes.
    static std::map<int32_t, std::vector<uint8_t>> built;
    if (auto it = built.find(block); it != built.end()) return &it->second;
    for (const BlockRow& row : kBlocks) {
        if (block >= row.firstBlock && block <= row.lastBlock)
            return &built.emplace(block, buildMask(row, block)).first->second;
    }
    // Numbers no row covers (5, 10, 38, ...) are not cached, so each call searches the rows again.
    return nullptr;
}

void BuildBlockMask(int32_t block) {
    const std::vector<uint8_t>* mask = PredefinedBlocks::maskOf(block);
    if (!mask) return;
    // Only the first sweepTop + 1 cells are rewritten.
    std::copy(mask->begin(), mask->end(), BlockMask.begin());
}

}  // namespace ventora
