/*
 * Turns a SetFileImage into the settings-file layout. The output is sized from packBytes first.
 * Packs of types 1..50 are written in ascending type order, with progress and cancel per byte. The
 * header is filled last, because its checksum needs the finished pack bytes. write hands the
 * encoded bytes to FileWriter::replace, so encoding finishes or throws before the file is touched.
 */
#include "setstore/format/SetFileWriter.h"

#include "common/FileWriter.h"
#include "setstore/format/SetFileFormatErrors.h"
#include "setstore/format/SetFileLayout.h"

namespace setfile {

namespace {

// Only the low 16 bits are kept, little-endian, which turns the 32-bit sum into the sum modulo
// 65536.
void putWord(QByteArray& bytes, int offset, uint32_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value & 0xFF00) / 256);
}

}  // namespace

qint64 SetFileWriter::packBytes(const SetFileImage& image) {
    qint64 total = 0;
    // Looking types up, rather than walking the packs, skips types outside 1..50 exactly as
    // encode's loop does, so the sizes agree.
    for (int type = layout::kFirstWrittenType; type <= layout::kLastWrittenType; ++type)
        if (const SetFilePack* pack = image.pack(static_cast<uint16_t>(type)))
            total += layout::kPackHeaderSize + pack->content.size();
    return total;
}

QByteArray SetFileWriter::encode(const SetFileImage& image, const SetFileHooks& hooks) {
    const qint64 total = packBytes(image);
    // Checked before any hook runs, so a too-large image never reports progress.
    if (total > layout::kMaxPackBytes) throw tooBigError();

    QByteArray bytes(layout::kHeaderSize + static_cast<int>(total), '\0');
    int position = layout::kHeaderSize;
    int packCount = 0;
    for (int type = layout::kFirstWrittenType; type <= layout::kLastWrittenType; ++type) {
        const SetFilePack* pack = image.pack(static_cast<uint16_t>(type));
        if (!pack) continue;
        ++packCount;
        const int count = static_cast<int>(pack->content.size());
        putWord(bytes, position, static_cast<uint32_t>(type));
        putWord(bytes, position + 2, static_cast<uint32_t>(count));
        position += layout::kPackHeaderSize;
        for (int i = 0; i < count; ++i) {
            if (hooks.progress) hooks.progress(layout::progressPercent(i, count));
            if (hooks.cancelRequested && hooks.cancelRequested()) throw cancelError();
            bytes[position + i] = pack->content[i];
        }
        position += count;
    }

    uint32_t sum = 0;
    for (int i = layout::kHeaderSize; i < position; ++i) sum += static_cast<uint8_t>(bytes[i]);
    bytes[layout::kFormatByte] = static_cast<char>(image.formatByte);
    putWord(bytes, layout::kChecksum, sum);
    putWord(bytes, layout::kByteCount, static_cast<uint32_t>(total));
    bytes[layout::kPackCount] = static_cast<char>(packCount);
    bytes[layout::kPackCountHigh] = 0;
    bytes[layout::kPartByte] = static_cast<char>(image.partByte);
    return bytes;
}

void SetFileWriter::write(const QString& path, const SetFileImage& image,
                          const SetFileHooks& hooks) {
    FileWriter::replace(path, encode(image, hooks));
}

}  // namespace setfile
