#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "setstore/format/SetFileLayout.h"

namespace ventora {

// How the older devices' settings code reads the settings-file container
// (".set", ".sim", "last.set"; layout in setstore/format): a 17-byte header
// (kind byte, checksum of the data, data byte count, block count), then
// blocks of type (16 bits), length n (16 bits) and n data bytes. The reader
// takes the first block of the type it wants and skips the others, whatever
// their type, so files of the settings-file library load where their block
// types overlap.
class SetImageFile {
public:
    static constexpr int HeaderSize = setfile::layout::kHeaderSize;
    // The reader looks at no more of a file than this, so larger data cannot
    // be checked.
    static constexpr int ReadLimit = 1501;
    static constexpr int MaxDataCount = ReadLimit - HeaderSize;

    struct Block {
        int type;
        int offset;  // of the block's type field
        int length;  // of its data
        int dataOffset() const { return offset + 4; }
        int end() const { return offset + 4 + length; }
    };

    // The data length each block type of the module has; nothing for other
    // types (which a file may carry and the module skips).
    static std::optional<int> lengthOfType(int type);

    static uint16_t word(const QByteArray& bytes, int offset);
    // Sum of bytes [from, from + count) modulo 65536; the event loop gets a
    // turn after every byte, as a long file must not freeze the window.
    static uint16_t checksum(const QByteArray& bytes, int from, int count);

    // Whether a file's header holds: longer than the header, a data count that
    // is not 0, fits the file (fileLength) and the reader's limit, and a
    // checksum over that count that matches. bytes holds at least the first
    // HeaderSize + count bytes when the count fits.
    static bool headerHolds(const QByteArray& bytes, qint64 fileLength);
    static int blockCount(const QByteArray& bytes) {
        return static_cast<uint8_t>(bytes[setfile::layout::kPackCount]);
    }
    static int dataEnd(const QByteArray& bytes) {
        return HeaderSize + word(bytes, setfile::layout::kByteCount);
    }

    // The block at offset when it lies inside the data and has its type's
    // length; nothing otherwise.
    static std::optional<Block> blockAt(const QByteArray& bytes, int offset);
    // Whether every block the header counts is one blockAt takes, one after
    // another from the end of the header.
    static bool blocksHold(const QByteArray& bytes);
};

}  // namespace ventora
