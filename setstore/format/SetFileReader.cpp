/*
 * Decodes settings-file bytes into a SetFileImage only after three checks: the header's byte count
 * against the length, the checksum over the bytes after the header, and a walk proving that the
 * packs fill them exactly. Only then is each pack copied, with progress and cancel per byte. read
 * adds size limits and file-system errors around decode.
 */
#include "setstore/format/SetFileReader.h"

#include <QFile>
#include <QFileInfo>

#include "common/FileErrors.h"
#include "setstore/format/SetFileFormatErrors.h"
#include "setstore/format/SetFileLayout.h"

namespace setfile {

namespace {

// Little-endian: bytes 0x34, 0x12 give 0x1234. The caller keeps offset + 1 inside the array.
int wordAt(const QByteArray& bytes, qsizetype offset) {
    return static_cast<uint8_t>(bytes[offset]) + 256 * static_cast<uint8_t>(bytes[offset + 1]);
}

// The packs must fill the bytes after the header exactly, each inside the file.
void checkPacksAddUp(const QByteArray& bytes, int packCount) {
    const qsizetype length = bytes.size();
    qsizetype position = layout::kHeaderSize;
    for (int p = 0; p < packCount; ++p) {
        // Comparing the space left, not position plus size, keeps every pack header and content
        // inside the array before it is read.
        if (length - position < layout::kPackHeaderSize) throw setFileError();
        const int count = wordAt(bytes, position + 2);
        position += layout::kPackHeaderSize;
        if (length - position < count) throw setFileError();
        position += count;
    }
    if (position != length) throw setFileError();
}

}  // namespace

SetFileImage SetFileReader::decode(const QByteArray& bytes, const SetFileHooks& hooks) {
    const qsizetype length = bytes.size();
    if (length < layout::kHeaderSize) throw setFileError();

    SetFileImage image;
    image.formatByte = static_cast<uint8_t>(bytes[layout::kFormatByte]);
    image.partByte = static_cast<uint8_t>(bytes[layout::kPartByte]);
    const int checksum = wordAt(bytes, layout::kChecksum);
    const int byteCount = wordAt(bytes, layout::kByteCount);
    const int packCount = static_cast<uint8_t>(bytes[layout::kPackCount]);
    if (packCount == 0) throw setFileError();
    if (byteCount != length - layout::kHeaderSize) throw setFileError();

    uint32_t sum = 0;
    for (qsizetype i = layout::kHeaderSize; i < length; ++i) {
        sum += static_cast<uint8_t>(bytes[i]);
        if (hooks.yield) hooks.yield();
    }
    // The byte count must equal the length after the header, so at most 65535 bytes of up to 255
    // are summed and the 32-bit sum cannot overflow.
    if (static_cast<int>(sum % 65536) != checksum) throw setFileChecksumError();

    checkPacksAddUp(bytes, packCount);

    qsizetype position = layout::kHeaderSize;
    for (int p = 0; p < packCount; ++p) {
        if (hooks.yield) hooks.yield();
        const int type = wordAt(bytes, position);
        // Type 0 passes; only types above 30 are unknown.
        if (type > layout::kLastReadType) throw unknownPackTypeError();
        const int count = wordAt(bytes, position + 2);
        const qsizetype content = position + layout::kPackHeaderSize;
        if (image.pack(static_cast<uint16_t>(type))) throw VbError::duplicateKey();
        QByteArray items;
        items.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (hooks.progress) hooks.progress(layout::progressPercent(i, count));
            // Throwing here discards the image being built, so a cancelled read returns nothing
            // partial.
            if (hooks.cancelRequested && hooks.cancelRequested()) throw cancelError();
            if (hooks.yield) hooks.yield();
            items.append(bytes[content + i]);
        }
        image.addPack(static_cast<uint16_t>(type), items);
        position = content + count;
    }
    return image;
}

SetFileImage SetFileReader::read(const QString& path, const SetFileHooks& hooks) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) throw FileErrors::fileNotFound();
    // Anything longer than the largest file the format can describe cannot add up.
    if (info.size() < layout::kHeaderSize ||
        info.size() > layout::kHeaderSize + layout::kMaxPackBytes)
        throw setFileError();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileErrors::ofDevice(file, false);
    const QByteArray bytes = file.readAll();
    // The read can fail after a successful open, so the device error is checked again.
    if (file.error() != QFileDevice::NoError) throw FileErrors::ofDevice(file, false);
    file.close();
    return decode(bytes, hooks);
}

}  // namespace setfile
