/*
 * Tests SetFileReader::decode and read on hand-built and writer-made files. As these tests use the
 * layout, byte 0 is ignored, bytes 1–2 hold the checksum of all bytes from 17 on, bytes 3–4 hold
 * their count, byte 5 is the pack count and byte 7 is the part byte. Each pack is a type word, a
 * length word and its content. Structural and checksum faults give 1024, unknown types give 1302
 * and a repeated type gives 457. Cancel gives 32755 and a missing file gives 53.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "common/VbError.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/format/SetFileWriter.h"

using setfile::SetFileHooks;
using setfile::SetFileImage;
using setfile::SetFileReader;
using setfile::SetFileWriter;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    // Values above 127 wrap into negative chars; the bytes are the same.
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// A valid file of packs 11 (values) and 13 (one lock).
QByteArray sampleFile() {
    // The encoded sample is 35 bytes: the header, pack 11 at 17–24 with its length word at 19, and
    // pack 13 at 25–34.
    SetFileImage image;
    image.partByte = 0xA0;
    image.addPack(11, bytes({0x10, 0x20, 0x30, 0x40}));
    image.addPack(13, bytes({1, 0, 0, 0xE3, 0xFF, 0}));
    return SetFileWriter::encode(image);
}

void setWord(QByteArray& file, int offset, int value) {
    // Little-endian, with no bounds check; callers pass offsets inside the file.
    file[offset] = static_cast<char>(value & 0xFF);
    file[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Recomputes count and checksum, so that only the fault under test remains.
QByteArray resealed(QByteArray file) {
    int sum = 0;
    // The header is not summed, so editing header bytes never changes the checksum.
    for (int i = 17; i < file.size(); ++i) sum += static_cast<uint8_t>(file[i]);
    setWord(file, 1, sum & 0xFFFF);
    setWord(file, 3, static_cast<int>(file.size()) - 17);
    return file;
}

}  // namespace

// Pack 12 comes before pack 11 and stays there, so the reader does not sort. Checksum and count
// start at zero and are filled in by resealed.
TEST(SetFileReader, ReadsPacksInFileOrderWithPartByte) {
    // Packs in descending order, as another writer might put them.
    const QByteArray file =
        resealed(bytes({9,  0, 0, 0, 0,    2,   0, 0xB8, 1, 2, 3, 4, 5, 6, 7, 8, 9,  //
                        12, 0, 1, 0, 0xFF,                                           //
                        11, 0, 2, 0, 0x5A, 0xA5}));
    const SetFileImage image = SetFileReader::decode(file);
    EXPECT_EQ(image.partByte, 0xB8);
    ASSERT_EQ(image.packs().size(), 2u);
    EXPECT_EQ(image.packs()[0].type, 12);
    EXPECT_EQ(image.packs()[0].content, bytes({0xFF}));
    EXPECT_EQ(image.packs()[1].type, 11);
    EXPECT_EQ(image.packs()[1].content, bytes({0x5A, 0xA5}));
}

TEST(SetFileReader, RoundTripsWhatTheWriterWrote) {
    const SetFileImage image = SetFileReader::decode(sampleFile());
    EXPECT_EQ(image.partByte, 0xA0);
    ASSERT_EQ(image.packs().size(), 2u);
    EXPECT_EQ(image.pack(11)->content, bytes({0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(image.pack(13)->content, bytes({1, 0, 0, 0xE3, 0xFF, 0}));
}

TEST(SetFileReader, RefusesFilesThatDoNotAddUp) {
    const QByteArray good = sampleFile();
    struct Case {
        const char* what;
        QByteArray file;
        int number;
        const char* text;
    };
    // Byte 5 is the pack count, 22 is a content byte of pack 11, and 25 is pack 13's type word.
    QByteArray noPacks = good;
    noPacks[5] = 0;
    QByteArray flipped = good;
    flipped[22] = static_cast<char>(flipped[22] ^ 0x01);
    QByteArray inflatedCount = good;
    // One more byte claimed than the 18 that follow the header.
    setWord(inflatedCount, 3, static_cast<int>(good.size()) - 17 + 1);
    QByteArray inflatedLength = good;
    setWord(inflatedLength, 19, 5);  // pack 11 claims one byte more than it has
    QByteArray hugeLength = good;
    setWord(hugeLength, 19, 0xFFFF);
    QByteArray morePacks = good;
    morePacks[5] = 3;
    QByteArray fewerPacks = good;
    fewerPacks[5] = 1;
    QByteArray type31 = good;
    setWord(type31, 25, 31);
    QByteArray type20 = good;
    setWord(type20, 25, 20);
    QByteArray highType = good;
    setWord(highType, 25, 0x010D);  // both bytes make the type
    QByteArray twice = good;
    setWord(twice, 25, 11);

    // Cases that are not resealed keep the sample's checksum. Header-only edits such as the pack
    // count stay inside the checksum, so the error must come from another check.
    const std::vector<Case> cases{
        {"16 bytes", good.left(16), 1024, "Setfile error"},
        {"header only", bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1024,
         "Setfile error"},
        {"pack count 0", noPacks, 1024, "Setfile error"},
        {"content byte flipped", flipped, 1024, "Setfile checksum is wrong"},
        {"truncated", good.left(good.size() - 1), 1024, "Setfile error"},
        {"trailing byte", good + bytes({0}), 1024, "Setfile error"},
        {"byte count inflated", inflatedCount, 1024, "Setfile error"},
        {"pack length inflated", resealed(inflatedLength), 1024, "Setfile error"},
        {"pack length past the end", resealed(hugeLength), 1024, "Setfile error"},
        {"more packs counted than held", morePacks, 1024, "Setfile error"},
        {"fewer packs counted than held", fewerPacks, 1024, "Setfile error"},
        {"type 31", resealed(type31), 1302, "Unknown file package type"},
        {"high byte of the type", resealed(highType), 1302, "Unknown file package type"},
        {"same type twice", resealed(twice), 457, nullptr},
    };
    // Every case must throw VbError. The text is checked only where one is given, so the duplicate
    // case checks its number alone.
    for (const Case& c : cases) {
        try {
            SetFileReader::decode(c.file);
            ADD_FAILURE() << c.what << ": read";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
            if (c.text) {
                EXPECT_EQ(e.text(), c.text) << c.what;
            }
        }
    }
    // Type 20 is read, while 31 and 40 are refused.
    EXPECT_NO_THROW(SetFileReader::decode(resealed(type20)));
}

TEST(SetFileReader, IgnoresFormatByteAndReservedBytes) {
    QByteArray file = sampleFile();
    // Byte 0, byte 6 and bytes 8–16 may hold anything.
    file[0] = 0x7E;
    file[6] = 0x55;
    for (int i = 8; i < 17; ++i) file[i] = static_cast<char>(0xC0 + i);
    EXPECT_EQ(SetFileReader::decode(file).packs().size(), 2u);
}

TEST(SetFileReader, ReportsProgressYieldsAndStopsOnCancel) {
    std::vector<int> percents;
    int yields = 0;
    SetFileHooks hooks;
    hooks.progress = [&](int p) { percents.push_back(p); };
    hooks.yield = [&] { ++yields; };
    const QByteArray file = sampleFile();
    SetFileReader::decode(file, hooks);
    // Progress restarts for each pack's content: 4 bytes give steps of 25, and 6 bytes give 0, 17,
    // 33, 50, 67 and 83.
    EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 75, 0, 17, 33, 50, 67, 83}));
    // One per checksummed byte, one per pack, one per content byte.
    EXPECT_EQ(yields, (file.size() - 17) + 2 + 10);

    int polled = 0;
    // Only the sixth poll asks to cancel; the earlier polls return false.
    hooks.cancelRequested = [&] { return ++polled == 6; };
    try {
        SetFileReader::decode(file, hooks);
        FAIL() << "not cancelled";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 32755);
    }
}

TEST(SetFileReader, MissingAndShortFilesOnDisk) {
    QTemporaryDir dir;
    try {
        // A missing file is error 53, not a format error.
        SetFileReader::read(dir.filePath("none.set"));
        FAIL() << "read";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    QFile shortFile(dir.filePath("short.set"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // One byte short of the header, it fails the same way decode does.
    shortFile.write(QByteArray(16, '\x01'));
    shortFile.close();
    try {
        SetFileReader::read(shortFile.fileName());
        FAIL() << "read";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 1024);
        EXPECT_EQ(e.text(), "Setfile error");
    }
    QFile good(dir.filePath("good.set"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(sampleFile());
    good.close();
    EXPECT_EQ(SetFileReader::read(good.fileName()).partByte, 0xA0);
}
