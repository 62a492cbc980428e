/*
 * Checks and walks the settings-file container. word reads little-endian 16-bit fields and
 * checksum sums data bytes. headerHolds tests the data count and checksum before any block is
 * read. blockAt reads one block's type and length, keeping it inside the data and to its type's
 * fixed length. blocksHold chains blockAt from the end of the header through as many blocks as the
 * header counts.
 */
#include "ventora/engine/SetImageFile.h"

#include "common/Clock.h"
#include "setstore/format/SetFilePackType.h"

namespace ventora {

namespace {

// A type missing from the table has no fixed length.
struct BlockTypeRow {
    int type;
    int length;
};

// clang-format off
constexpr BlockTypeRow kBlockTypes[] = {
    {setfile::RamImage,        setfile::kRamImageLowCount + setfile::kRamImageHighCount},
    {setfile::Platform6Eeprom, setfile::kPlatform6EepromSize},
    {setfile::Platform6Masks,  setfile::kPlatform6MaskPadding + setfile::kPlatform6EepromSize},
    {20,                       256},  // RAM cells 0..255, a block of this module only
};
// clang-format on

}  // namespace

std::optional<int> SetImageFile::lengthOfType(int type) {
    for (const BlockTypeRow& row : kBlockTypes) {
        if (row.type == type) return row.length;
    }
    return std::nullopt;
}

// Low byte first: bytes 0x34, 0x12 give 0x1234. offset + 1 must lie inside bytes.
uint16_t SetImageFile::word(const QByteArray& bytes, int offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                                 (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

uint16_t SetImageFile::checksum(const QByteArray& bytes, int from, int count) {
    uint32_t sum = 0;
    for (int i = from; i < from + count; ++i) {
        sum += static_cast<uint8_t>(bytes[i]);
        Clock::current().yield();
    }
    // Only the low 16 bits are kept: 300 bytes of 255 sum to 76500, stored as 10964.
    return static_cast<uint16_t>(sum & 0xFFFF);
}

bool SetImageFile::headerHolds(const QByteArray& bytes, qint64 fileLength) {
    if (fileLength <= HeaderSize || bytes.size() <= HeaderSize) return false;
    const int count = word(bytes, setfile::layout::kByteCount);
    if (count == 0 || count > MaxDataCount) return false;
    // The count must fit both the file's length and the bytes actually read, so the checksum never
    // reads past bytes.
    if (count > fileLength - HeaderSize || HeaderSize + count > bytes.size()) return false;
    return checksum(bytes, HeaderSize, count) == word(bytes, setfile::layout::kChecksum);
}

std::optional<SetImageFile::Block> SetImageFile::blockAt(const QByteArray& bytes, int offset) {
    const int end = dataEnd(bytes);
    // The 4 bytes of type and length must themselves lie inside the data.
    if (end > bytes.size() || offset + 4 > end) return std::nullopt;
    const Block block{word(bytes, offset), offset, word(bytes, offset + 2)};
    if (block.end() > end) return std::nullopt;
    const std::optional<int> length = lengthOfType(block.type);
    // A type outside the table passes with any length.
    if (length && *length != block.length) return std::nullopt;
    return block;
}

bool SetImageFile::blocksHold(const QByteArray& bytes) {
    int offset = HeaderSize;
    // A block count of 0 holds at once.
    for (int b = 0; b < blockCount(bytes); ++b) {
        const std::optional<Block> block = blockAt(bytes, offset);
        if (!block) return false;
        offset = block->end();
    }
    return true;
}

}  // namespace ventora
