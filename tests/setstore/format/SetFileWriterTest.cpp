/*
 * Tests SetFileWriter::encode and write. The tests check the exact header and pack bytes, the
 * ascending type order, that types above 50 are dropped, and the 16-bit size limit (error 1305),
 * which is checked before any progress. They also check per-byte progress, cancel (32755), that a
 * failed write leaves the old file as it was, and that a missing folder gives error 76.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "setstore/format/SetFileFormatErrors.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/format/SetFileWriter.h"

using setfile::SetFileHooks;
using setfile::SetFileImage;
using setfile::SetFileWriter;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // An unopened file yields empty bytes, which then differ from any expected content.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

TEST(SetFileWriter, EncodesHeaderAndPacksByteForByte) {
    SetFileImage image;
    image.partByte = 0xB8;
    image.addPack(13, bytes({1, 0, 2, 0x34, 0x12, 0x0F}));
    // Added in descending order; the writer must put 11 first.
    image.addPack(11, bytes({0xA5, 0xFF, 0x00}));

    // Packs in ascending type order; checksum and count over everything after the header.
    const QByteArray expected = bytes({
        0x01, 0x1D, 0x02, 0x11, 0x00, 0x02, 0x00, 0xB8, 0,    0,    0, 0, 0, 0, 0, 0, 0,  // header
        0x0B, 0x00, 0x03, 0x00, 0xA5, 0xFF, 0x00,                                         // pack 11
        0x0D, 0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x34, 0x12, 0x0F,                       // pack 13
    });
    // Checksum 0x021D = 434 for pack 11 plus 107 for pack 13 = 541. The count is 0x11 = 7 + 10
    // bytes, the pack count is 2, and 0xB8 sits at byte 7.
    EXPECT_EQ(SetFileWriter::encode(image).toHex(' '), expected.toHex(' '));
}

TEST(SetFileWriter, LeavesOutTypesAboveFiftyAndWritesEmptyPacks) {
    SetFileImage image;
    // Type 60 is never written. Empty packs 13 and 40 become headers with length 0.
    image.addPack(60, bytes({9, 9}));
    image.addPack(13, QByteArray());
    image.addPack(11, bytes({7}));
    image.addPack(40, QByteArray());

    const QByteArray file = SetFileWriter::encode(image);
    EXPECT_EQ(file[5], 3);  // 11, 13 and 40; never 60
    EXPECT_EQ(file.mid(17).toHex(' '),
              bytes({11, 0, 1, 0, 7, 13, 0, 0, 0, 40, 0, 0, 0}).toHex(' '));
    // A type the writer accepts but the reader does not.
    try {
        setfile::SetFileReader::decode(file);
        FAIL() << "type 40 was read";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 1302);
    }
}

TEST(SetFileWriter, HeaderOnlyFileWhenNoPackIsWritten) {
    SetFileImage image;
    image.partByte = 7;
    // With no packs, the checksum, count and pack count are all zero; only the format byte 1 and
    // part byte 7 remain.
    EXPECT_EQ(SetFileWriter::encode(image).toHex(' '),
              bytes({1, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}).toHex(' '));
}

TEST(SetFileWriter, RefusesPacksBeyondTheSixteenBitCountBeforeAnyByte) {
    struct Case {
        int values;
        int masks;
        bool refused;
    };
    // The bytes after the header must fit 16 bits: 4 + 65531 = 65535 is the largest. 32766 + 32761
    // + 8 is also 65535, while 32768 + 32768 + 8 = 65544 is too many.
    const std::vector<Case> cases{
        {65531, 0, false},  // 4 + 65531 = 65535, the largest file
        {65532, 0, true},
        {32766, 32761, false},
        {32768, 32768, true},  // values and masks of a 32-KB EEPROM
    };
    for (const Case& c : cases) {
        SetFileImage image;
        image.addPack(11, QByteArray(c.values, '\x5A'));
        if (c.masks) image.addPack(12, QByteArray(c.masks, '\x01'));
        int events = 0;
        SetFileHooks hooks;
        hooks.progress = [&](int) { ++events; };
        if (c.refused) {
            try {
                SetFileWriter::encode(image, hooks);
                ADD_FAILURE() << c.values << "+" << c.masks << " was written";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), 1305);
                // No progress events, so the size is refused before encoding starts.
                EXPECT_EQ(events, 0);
            }
        } else {
            const QByteArray file = SetFileWriter::encode(image, hooks);
            EXPECT_EQ(file.size(), 17 + 4 + c.values + (c.masks ? 4 + c.masks : 0));
            EXPECT_NO_THROW(setfile::SetFileReader::decode(file));
        }
    }
}

TEST(SetFileWriter, ReportsProgressPerByteAndStopsOnCancel) {
    SetFileImage image;
    image.addPack(11, QByteArray(8, '\x01'));
    std::vector<int> percents;
    SetFileHooks hooks;
    hooks.progress = [&](int p) { percents.push_back(p); };
    SetFileWriter::encode(image, hooks);
    // i / 8 * 100 with halves to even: 12.5 -> 12, 37.5 -> 38, 62.5 -> 62, 87.5 -> 88.
    EXPECT_EQ(percents, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88}));

    int polled = 0;
    hooks.progress = nullptr;
    // Progress is cleared so that only cancel is tested; the third poll asks to cancel.
    hooks.cancelRequested = [&] { return ++polled == 3; };
    try {
        SetFileWriter::encode(image, hooks);
        FAIL() << "not cancelled";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 32755);
        EXPECT_EQ(e.text(), "Cancel was selected");
    }
}

TEST(SetFileWriter, FailedOrCancelledWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.set");
    SetFileImage old;
    old.addPack(11, bytes({1, 2, 3}));
    SetFileWriter::write(path, old);
    const QByteArray before = readAll(path);

    SetFileImage next;
    next.addPack(11, QByteArray(100, '\x09'));
    SetFileHooks hooks;
    int polled = 0;
    // Cancels partway through the 100 content bytes.
    hooks.cancelRequested = [&] { return ++polled == 50; };
    EXPECT_THROW(SetFileWriter::write(path, next, hooks), VbError);
    EXPECT_EQ(readAll(path), before);

    SetFileImage tooBig;
    tooBig.addPack(11, QByteArray(65532, '\x09'));
    EXPECT_THROW(SetFileWriter::write(path, tooBig), VbError);
    EXPECT_EQ(readAll(path), before);
    // No temporary or partial file is left next to the kept one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.set"});

    SetFileWriter::write(path, next);
    // 17 + 4 + 100 = 121 bytes: a successful write replaces the old file.
    EXPECT_EQ(readAll(path).size(), 17 + 4 + 100);
}

TEST(SetFileWriter, MissingFolderIsPathNotFound) {
    QTemporaryDir dir;
    SetFileImage image;
    image.addPack(11, bytes({1}));
    try {
        // The writer does not create missing folders, so the write fails with 76.
        SetFileWriter::write(dir.filePath("no/such/folder/x.set"), image);
        FAIL() << "written";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 76);
    }
}
