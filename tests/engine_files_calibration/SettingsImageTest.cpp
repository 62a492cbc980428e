/*
 * Tests how settings files are written, read and applied. A file starts with a 17-byte header: a
 * kind byte, then little-endian words at offset 1 (the checksum of every byte from 17 on), 3 (the
 * data length) and 5 (the block count), then ten bytes kept across saves. Blocks follow, each a
 * 16-bit type, a 16-bit length and the data. SettingsSave creates a file or replaces the block of
 * its type in place. ReadSetFile picks a block by type and copies it into the images or the mask
 * buffer. SettingsLoad applies a file only if its identity cells match the device, and otherwise
 * restores what it touched. The settings-file library checks that both sides agree, and filelimit
 * runs saves in a child process to test full disks and killed saves.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "EngineTestSupport.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "common/VbError.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/format/SetFileWriter.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SetImageFile.h"
#include "ventora/engine/SettingsImage.h"

using namespace ventora;
using testfiles::Block;
using testfiles::pattern;

namespace {

// Little-endian, like every word of the file.
int word(const QByteArray& file, int offset) {
    return static_cast<uint8_t>(file[offset]) | (static_cast<uint8_t>(file[offset + 1]) << 8);
}

// The header checksum: all bytes from 17 on, summed and kept to 16 bits, so a sum of 70000 is
// stored as 4464.
int dataSum(const QByteArray& file) {
    int sum = 0;
    for (qsizetype i = 17; i < file.size(); ++i) sum += static_cast<uint8_t>(file[i]);
    return sum & 0xFFFF;
}

// What the settings-file library's reader makes of a file this module wrote.
setfile::SetFileImage libraryRead(const QByteArray& file) {
    try {
        return setfile::SetFileReader::decode(file);
    } catch (const VbError& e) {
        ADD_FAILURE() << "the library refuses the file: " << e.text().toStdString();
        return {};
    }
}

QByteArray maskBlock(const std::vector<std::pair<int, int>>& masks) {
    // A mask block is 542 bytes, and the mask of EEPROM address a is byte 30 + a; the first 30
    // bytes stay zero here.
    QByteArray data(542, '\0');
    for (const auto& [address, mask] : masks) data[30 + address] = static_cast<char>(mask);
    return data;
}

class SettingsImageTest : public FrameTest {
protected:
    QString file(const QString& name) const { return QDir(m_folder.path()).filePath(name); }
};

TEST_F(SettingsImageTest, Platform5ImageSavesAsOneRAMBlock) {
    for (int i = 0; i < 256; ++i)
        RAMImage[static_cast<size_t>(i)] = static_cast<float>((i * 3) & 0xFF);
    setRAM(65, 0xE0);
    uint8_t type = 0;
    QString name = file(QStringLiteral("unit1"));
    // Type 0 lets the save choose the block. On 0xE0 it chooses 1, the RAM block, and the name
    // gains ".Set".
    ASSERT_TRUE(SettingsSave(type, name, 0xFF, false));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(name, file(QStringLiteral("unit1.Set")));

    const QByteArray bytes = testfiles::readFile(name);
    // 261 = 17-byte header + 4-byte block header + 240 data bytes; the data-length word holds 261
    // − 17 = 244.
    ASSERT_EQ(bytes.size(), 261);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(word(bytes, 1), dataSum(bytes));
    EXPECT_EQ(word(bytes, 3), 244);
    EXPECT_EQ(word(bytes, 5), 1);
    EXPECT_EQ(bytes.mid(7, 10), QByteArray(10, '\0'));
    // Type word 1 and length word 240, little-endian.
    EXPECT_EQ(bytes.mid(17, 4), QByteArray::fromHex("0100f000"));
    // The block holds RAM cells 0..111 and then 128..255, 240 in all; cells 112..127 are not
    // saved.
    for (int i = 0; i < 112; ++i) ASSERT_EQ(static_cast<uint8_t>(bytes[21 + i]), RAMImage[i]) << i;
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(static_cast<uint8_t>(bytes[21 + 112 + i]), RAMImage[128 + i]) << i;
    const setfile::SetFileImage library = libraryRead(bytes);
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0].type, 1);
    // The library sees one block of type 1 whose content is every byte after the block header.
    EXPECT_EQ(library.packs()[0].content, bytes.mid(21));
}

TEST_F(SettingsImageTest, SecondBlockIsAddedAndALaterSaveReplacesItsBlockInPlace) {
    setRAM(65, 0xDD);
    for (int i = 0; i < 512; ++i) {
        EEImage[static_cast<size_t>(i)] = static_cast<float>(i & 0xFF);
        BlockMask[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - (i & 0xFF));
    }
    QString name = file(QStringLiteral("p6.set"));
    uint8_t eeprom = 10;
    uint8_t masks = 15;
    // The first save creates the file with the EEPROM block; the second appends the mask block,
    // taken from BlockMask since its last argument is true.
    ASSERT_TRUE(SettingsSave(eeprom, name, 1, false));
    ASSERT_TRUE(SettingsSave(masks, name, 1, true));
    EXPECT_EQ(name, file(QStringLiteral("p6.set")));
    QByteArray bytes = testfiles::readFile(name);
    // 1062 = 516 (4 + 512 EEPROM bytes) + 546 (4 + 542 mask bytes).
    ASSERT_EQ(bytes.size(), 17 + 1062);
    EXPECT_EQ(word(bytes, 3), 1062);
    EXPECT_EQ(word(bytes, 5), 2);
    EXPECT_EQ(word(bytes, 17), 10);
    EXPECT_EQ(word(bytes, 17 + 516), 15);
    // In the mask block the first 30 bytes are zero, and the mask of address 7 is 255 − 7 = 248.
    EXPECT_EQ(bytes.mid(17 + 516 + 4, 30), QByteArray(30, '\0'));
    EXPECT_EQ(static_cast<uint8_t>(bytes[17 + 516 + 4 + 30 + 7]), 248);
    EXPECT_EQ(libraryRead(bytes).packs().size(), 2u);

    // The part byte the settings-file library keeps at offset 7 stays.
    bytes[7] = static_cast<char>(0xDD);
    testfiles::writeFile(name, bytes);
    EEImage[300] = 1;
    // Saving type 10 again rewrites only that block where it stands. The size is unchanged, cell
    // 300 now shows as 1 at 21 + 300, the mask block is the same byte for byte, and the checksum
    // is recomputed.
    ASSERT_TRUE(SettingsSave(eeprom, name, 1, false));
    const QByteArray updated = testfiles::readFile(name);
    ASSERT_EQ(updated.size(), bytes.size());
    EXPECT_EQ(static_cast<uint8_t>(updated[7]), 0xDD);
    EXPECT_EQ(word(updated, 17), 10);
    EXPECT_EQ(static_cast<uint8_t>(updated[21 + 300]), 1);
    EXPECT_EQ(updated.mid(17 + 516), bytes.mid(17 + 516));
    EXPECT_EQ(word(updated, 1), dataSum(updated));
}

TEST_F(SettingsImageTest, UpdatedFileKeepsItsBlockOrderAndItsHeaderBytes) {
    setRAM(65, 0xDD);
    for (int i = 0; i < 512; ++i) EEImage[static_cast<size_t>(i)] = static_cast<float>(i & 0x7F);
    // A file whose blocks are not in ascending type order, with bytes 7..16
    // written by another tool.
    QByteArray existing =
        testfiles::setFile({{15, pattern(542, 2)}, {1, pattern(240, 3)}}, 1, 0xDD);
    // Bytes 8..16 get 0x48..0x50, so their survival across saves can be seen.
    for (int i = 8; i < 17; ++i) existing[i] = static_cast<char>(0x40 + i);
    testfiles::fixChecksum(existing);
    const QString name = file(QStringLiteral("order.set"));
    testfiles::writeFile(name, existing);

    uint8_t eeprom = 10;
    QString saved = name;
    // A block type the file lacks is appended after the existing blocks: 17 + 546 + 244 + 516
    // bytes, three blocks, the first two unchanged.
    ASSERT_TRUE(SettingsSave(eeprom, saved, 1, false));
    QByteArray bytes = testfiles::readFile(name);
    ASSERT_EQ(bytes.size(), 17 + 546 + 244 + 516);
    EXPECT_EQ(word(bytes, 5), 3);
    EXPECT_EQ(bytes.mid(7, 10), existing.mid(7, 10));
    EXPECT_EQ(bytes.mid(17, 546 + 244), existing.mid(17, 546 + 244));
    EXPECT_EQ(word(bytes, 17 + 546 + 244), 10);
    EXPECT_EQ(word(bytes, 1), dataSum(bytes));

    // The block of its type is replaced where it stands.
    BuildBlockMask(13);
    uint8_t masks = 15;
    ASSERT_TRUE(SettingsSave(masks, saved, 1, true));
    const QByteArray updated = testfiles::readFile(name);
    ASSERT_EQ(updated.size(), bytes.size());
    EXPECT_EQ(word(updated, 17), 15);
    // 17 + 4 + 30 + 90 is the mask of EEPROM address 90 inside the first block.
    EXPECT_EQ(static_cast<uint8_t>(updated[17 + 4 + 30 + 90]), 8);
    EXPECT_EQ(updated.mid(17 + 546), bytes.mid(17 + 546));
    EXPECT_EQ(updated.mid(7, 10), existing.mid(7, 10));
}

TEST_F(SettingsImageTest, DamagedFileIsRefusedByTheReaderAndWrittenAnewByTheWriter) {
    setRAM(65, 0xDD);
    QByteArray damaged = testfiles::setFile({{10, pattern(512, 1)}, {15, pattern(542, 2)}});
    // Changing one data byte breaks the checksum. The reader refuses the file, and the save then
    // writes a new file holding only its own block.
    damaged[100] = static_cast<char>(damaged[100] + 1);
    const QString name = file(QStringLiteral("damaged.set"));
    testfiles::writeFile(name, damaged);

    uint8_t type = 10;
    EXPECT_FALSE(ReadSetFile(name, type, true, true));
    EXPECT_EQ(StatusText, QStringLiteral("File is damaged ") + name);

    QString saved = name;
    ASSERT_TRUE(SettingsSave(type, saved, 1, false));
    const QByteArray bytes = testfiles::readFile(name);
    EXPECT_EQ(bytes.size(), 17 + 516);
    EXPECT_EQ(word(bytes, 5), 1);
}

TEST_F(SettingsImageTest, LastSetIsWrittenAnewWhateverItsCase) {
    setRAM(65, 0xDD);
    const QString name = file(QStringLiteral("Unit_LAST.SET"));
    testfiles::writeFile(name, testfiles::setFile({{15, pattern(542, 2)}}));
    uint8_t type = 0;
    QString saved = name;
    // A file named last.set, in any case, is written anew: the type-15 block is dropped, and the
    // new file holds one block of type 10 under the same name.
    ASSERT_TRUE(SettingsSave(type, saved, 1, false));
    EXPECT_EQ(saved, name);
    const QByteArray bytes = testfiles::readFile(name);
    EXPECT_EQ(word(bytes, 5), 1);
    EXPECT_EQ(word(bytes, 17), 10);
}

TEST_F(SettingsImageTest, AutomaticTypeTakesTheEEPROMBlockAfterAMaskBlock) {
    QByteArray eeprom = pattern(512, 5);
    // Cell 164 of the EEPROM block becomes RAM cell 65, the configuration byte, when the block is
    // taken.
    eeprom[164] = static_cast<char>(0xDD);
    const QString name = file(QStringLiteral("Sim1.SIM"));
    testfiles::writeFile(name, testfiles::setFile({{15, pattern(542, 9)}, {10, eeprom}}));

    uint8_t type = 0;
    // The lower-case name finds "Sim1.SIM". Type 0 passes over the mask block, takes the EEPROM
    // block and reports its type back.
    ASSERT_TRUE(ReadSetFile(file(QStringLiteral("sim1.sim")), type, true, true));
    EXPECT_EQ(type, 10);
    for (int i = 0; i < 512; ++i) {
        ASSERT_EQ(EEImage[static_cast<size_t>(i)], static_cast<uint8_t>(eeprom[i])) << i;
        ASSERT_TRUE(EEValid[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(RAMImage[65], 0xDD);
    EXPECT_TRUE(RAMValid[65]);
    EXPECT_EQ(BlockMask[0], 0) << "the mask block was passed over";
}

TEST_F(SettingsImageTest, MaskBlockReadWithoutApplyChangesOnlyTheMask) {
    const QByteArray masks = pattern(542, 3);
    const QString name = file(QStringLiteral("masks.set"));
    testfiles::writeFile(name, testfiles::setFile({{10, pattern(512, 1)}, {15, masks}}));
    uint8_t type = 15;
    // With the last argument false, the mask block goes to BlockMask (from byte 30 on) and whole
    // into SettingsBuffer, and EEImage is left alone.
    ASSERT_TRUE(ReadSetFile(name, type, true, false));
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(BlockMask[static_cast<size_t>(i)], static_cast<uint8_t>(masks[30 + i]));
    for (int i = 0; i < 512; ++i) ASSERT_EQ(EEImage[static_cast<size_t>(i)], 0.0f);
    EXPECT_EQ(SettingsBuffer[541], static_cast<uint8_t>(masks[541]));
}

TEST_F(SettingsImageTest, FileWithoutBlocksReadsWithoutTakingAnything) {
    QByteArray bytes = testfiles::setFile({{10, pattern(512, 1)}});
    // Byte 5 is the block count's low byte. A count of 0 is accepted, takes nothing and leaves the
    // type at 0.
    bytes[5] = 0;
    const QString name = file(QStringLiteral("none.set"));
    testfiles::writeFile(name, bytes);
    uint8_t type = 0;
    EXPECT_TRUE(ReadSetFile(name, type, true, true));
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(EEValid[0]);
}

TEST_F(SettingsImageTest, ReaderRefusals) {
    struct Case {
        const char* what;
        QByteArray bytes;
        uint8_t type;
        const char* status;  // followed by the name for "File is damaged "
    };
    QByteArray countBeyondFile = testfiles::setFile({{10, pattern(512, 1)}});
    // The data-length word is raised to 600, while only 516 bytes follow the header.
    testfiles::setWord(countBeyondFile, 3, 600);
    QByteArray missingBlock = testfiles::setFile({{10, pattern(512, 1)}});
    // Two blocks are counted but only one is present.
    missingBlock[5] = 2;
    QByteArray blockBeyondData = testfiles::setFile({{7, pattern(40, 1)}});
    // The length word at offset 19 claims 600 bytes for a 40-byte block.
    testfiles::setWord(blockBeyondData, 19, 600);
    const std::vector<Case> table = {
        {"header only", QByteArray(17, '\0'), 10, "File is damaged "},
        {"count 0", testfiles::setFile({}) + QByteArray(4, '\0'), 10, "File is damaged "},
        {"wrong length for its type", testfiles::setFile({{10, pattern(300, 1)}}), 10,
         "File is damaged "},
        {"count beyond the file", countBeyondFile, 10, "File is damaged "},
        {"block beyond the data", blockBeyondData, 10, "File is damaged "},
        {"more blocks counted than there are", missingBlock, 15, "File is damaged "},
        {"beyond the reader's limit",
         testfiles::setFile({{10, pattern(512, 1)},
                             {15, pattern(542, 2)},
                             {1, pattern(240, 3)},
                             {20, pattern(256, 4)}}),
         10, "File is damaged "},
        {"RAM block of the RAM image's length", testfiles::setFile({{1, pattern(256, 1)}}), 1,
         "File is damaged "},
        {"mask block of the EEPROM's length", testfiles::setFile({{15, pattern(512, 1)}}), 15,
         "File is damaged "},
        {"no block of the type", testfiles::setFile({{10, QByteArray(512, '\0')}}), 1,
         "Setfile error\nThe file holds no settings of the kind this window loads."},
    };
    // Status texts that end in a blank get the file name appended, as the reader reports them. The
    // four-block case has 1583 bytes in all.
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        ClearImages(30);
        StatusText.clear();
        const QString name = file(QStringLiteral("refused.set"));
        testfiles::writeFile(name, c.bytes);
        uint8_t type = c.type;
        EXPECT_FALSE(ReadSetFile(name, type, true, true));
        QString expected = QString::fromLatin1(c.status);
        if (expected.endsWith(QLatin1Char(' '))) expected += name;
        EXPECT_EQ(StatusText, expected);
        // EEValid[0] staying false shows that no refused file had a cell taken.
        EXPECT_FALSE(EEValid[0]);
        QFile::remove(name);
    }
}

TEST_F(SettingsImageTest, MissingFileIsNotFound) {
    uint8_t type = 0;
    EXPECT_FALSE(ReadSetFile(file(QStringLiteral("nothing.set")), type, true, true));
    EXPECT_EQ(StatusText, QStringLiteral("File not found ") + file(QStringLiteral("nothing.set")));
    // An empty name also reports "File not found ", with nothing after it.
    EXPECT_FALSE(ReadSetFile(QString(), type, true, true));
    EXPECT_EQ(StatusText, QStringLiteral("File not found "));
}

// Platform 5, variant 1, its definition loaded, table 1 falling from 6500 by
// 100 a point; every RAM cell 0x11 unless given.
void platform5Device() {
    // Every RAM cell is set to 0x11 first, so the cells a load takes from a file (0x22) stand out.
    for (int i = 0; i < 256; ++i) setRAM(i, 0x11);
    setRAM(65, 0xE0);
    setRAM(226, 1);
    setRAM(138, 0x08);  // gain word of channel 1: factor 1
    setRAM(139, 0x00);
    DefinitionConfig = 0xE0;
    for (int i = 0; i < 17; ++i) {
        // Table 1 is written straight into EEImage, with the high byte at 34 + 2i.
        EEImage[static_cast<size_t>(34 + 2 * i)] = static_cast<float>((6500 - 100 * i) >> 8);
        EEImage[static_cast<size_t>(35 + 2 * i)] = static_cast<float>((6500 - 100 * i) & 0xFF);
    }
}

// A type-1 block whose RAM cells are all 0x22 apart from the ones given.
QByteArray ramBlock(const std::vector<std::pair<int, int>>& cells) {
    // RAM cells below 128 keep their index, and cells from 128 up sit 16 lower, so cell 138 is
    // byte 122 and cell 216 is byte 200, as in the saved RAM block.
    QByteArray data(240, 0x22);
    for (const auto& [cell, value] : cells)
        data[cell < 128 ? cell : cell - 16] = static_cast<char>(value);
    return data;
}

TEST_F(SettingsImageTest, Platform5FileOfAnotherVariantIsRefusedAndTheImageKept) {
    platform5Device();
    RAMValid[40] = false;
    const std::array<float, RAMCells> before = RAMImage;
    const std::array<bool, RAMCells> validBefore = RAMValid;
    const QString name = file(QStringLiteral("other.set"));
    // The file has the same configuration byte but variant 2, against the device's 1.
    testfiles::writeFile(name, testfiles::setFile({{1, ramBlock({{65, 0xE0}, {226, 2}})}}, 0xFF));
    // The refusal leaves RAMImage and RAMValid exactly as before, including the cleared
    // RAMValid[40].
    EXPECT_FALSE(SettingsLoad(name, 6));
    EXPECT_EQ(StatusText, QStringLiteral("This setfile can't be used on this sensor"));
    EXPECT_EQ(RAMImage, before);
    EXPECT_EQ(RAMValid, validBefore);
}

TEST_F(SettingsImageTest, Platform5LoadTakesOnlyTheBlocksCellsAndKeepsTheTargetWordsValue) {
    platform5Device();
    // The file's gain is twice the device's; its target word 60416 means 5050.
    const QString name = file(QStringLiteral("unit.set"));
    testfiles::writeFile(name, testfiles::setFile({{1, ramBlock({{65, 0xE0},
                                                                 {226, 1},
                                                                 {138, 0x10},
                                                                 {139, 0x00},
                                                                 {216, 60416 >> 8},
                                                                 {217, 60416 & 0xFF}})}},
                                                  0xFF));
    // Block 6 decides which RAM cells are taken: 31 and 162 are, 33 is not, and gain word 138
    // stays the device's. The file's target word 60416 is 1024 below 61440 under factor 2, which
    // is 2048 counts under factor 1, giving 59392.
    ASSERT_TRUE(SettingsLoad(name, 6));
    EXPECT_EQ(StatusText, QString());
    EXPECT_EQ(RAMImage[31], 0x22) << "in block 6";
    EXPECT_EQ(RAMImage[33], 0x11) << "not in block 6";
    EXPECT_EQ(RAMImage[162], 0x22);
    EXPECT_EQ(RAMImage[138], 0x08) << "the device keeps its gain";
    // 5050 under the device's gain.
    EXPECT_EQ(RAMImage[216] * 256 + RAMImage[217], 59392.0f);
}

// Platform 6 cells that decide whether a file fits, the same in device and
// file: configuration byte, fitted channels, variant, gain bit, CO2 sensor.
const std::vector<std::pair<int, int>> kIdentity6 = {
    {164, 0xDD}, {165, 0x01}, {98, 0x03}, {158, 0x00}, {58, 1}, {172, 0}, {173, 6}, {90, 0}};

void platform6Device() {
    // All 512 EEPROM cells are 0xA5 except the identity cells, so cells that a load takes (0x3C)
    // or merges stand out.
    for (int i = 0; i < 512; ++i) setEE(i, 0xA5);
    for (const auto& [address, value] : kIdentity6) setEE(address, static_cast<float>(value));
    setRAM(65, 0xDD);
}

QByteArray eepromBlock(const std::vector<std::pair<int, int>>& cells) {
    QByteArray data(512, 0x3C);
    // The identity cells are copied first and the given cells after, so a given cell can break the
    // identity on purpose.
    for (const auto& [address, value] : kIdentity6) data[address] = static_cast<char>(value);
    for (const auto& [address, value] : cells) data[address] = static_cast<char>(value);
    return data;
}

TEST_F(SettingsImageTest, FileOfTheSettingsLibraryLoadsUnderItsOwnMasks) {
    platform6Device();
    setfile::SetFileImage library;
    library.partByte = 0xDD;
    // Under mask 255 the file's 0x3C is taken whole. Under 0x0F only its low four bits join the
    // device's high ones: (0xA5 & 0xF0) | (0x3C & 0x0F) = 0xAC. Under mask 0 the device keeps
    // 0xA5, and BlockMask takes the file's masks.
    library.addPack(15, maskBlock({{100, 255}, {101, 0x0F}, {102, 0}}));
    library.addPack(10, eepromBlock({}));
    const QString name = file(QStringLiteral("library.set"));
    setfile::SetFileWriter::write(name, library);
    ASSERT_TRUE(SettingsLoad(name, 0));
    EXPECT_EQ(EEImage[100], 0x3C);
    EXPECT_EQ(EEImage[101], 0xAC);
    EXPECT_EQ(EEImage[102], 0xA5);
    EXPECT_EQ(BlockMask[101], 0x0F);
}

TEST_F(SettingsImageTest, Platform6FileOfAnotherDeviceIsRefusedAndEverythingItTouchedRestored) {
    platform6Device();
    EEValid[300] = false;
    const std::array<float, EECells> before = EEImage;
    const std::array<bool, EECells> validBefore = EEValid;
    const QString name = file(QStringLiteral("other6.set"));
    // Configuration byte 0xDE in cell 164 no longer matches the device's 0xDD.
    testfiles::writeFile(name, testfiles::setFile({{10, eepromBlock({{164, 0xDE}})},
                                                   {15, maskBlock({{100, 255}})}}));
    EXPECT_FALSE(SettingsLoad(name, 0));
    EXPECT_EQ(StatusText, QStringLiteral("This setfile can't be used on this sensor"));
    // Every EEPROM cell and its valid flag are back as before, and RAM cell 65 still holds the
    // device's configuration byte.
    EXPECT_EQ(EEImage, before);
    EXPECT_EQ(EEValid, validBefore);
    EXPECT_EQ(RAMImage[65], 0xDD);
    EXPECT_TRUE(RAMValid[65]);
}

TEST_F(SettingsImageTest, Platform6FileWithAnotherCO2SensorIsRefused) {
    platform6Device();
    const QString name = file(QStringLiteral("sensor.set"));
    // Only cell 58 differs. The load refuses, and cell 58 keeps the device's 1.
    testfiles::writeFile(name, testfiles::setFile({{10, eepromBlock({{58, 2}})}}));
    EXPECT_FALSE(SettingsLoad(name, 13));
    EXPECT_EQ(EEImage[58], 1);
}

TEST_F(SettingsImageTest, PlatformsWithoutASettingsImage) {
    const QString name = file(QStringLiteral("any.set"));
    testfiles::writeFile(name, testfiles::setFile({{10, eepromBlock({})}}));
    // On 0xB8 the load succeeds without taking anything; on 0x40 it fails as an unknown product.
    setRAM(65, 0xB8);
    EXPECT_TRUE(SettingsLoad(name, 0));
    EXPECT_FALSE(EEValid[0]);

    setRAM(65, 0x40);
    EXPECT_FALSE(SettingsLoad(name, 0));
    EXPECT_EQ(StatusText, QStringLiteral("Unknown product"));

    StatusText.clear();
    setRAM(65, 0xB8);
    uint8_t type = 0;
    QString last = file(QStringLiteral("last.set"));
    // On 0xB8 a save of type 0 has no block to write. It fails, leaves the type at 0, writes no
    // file and sets no status.
    EXPECT_FALSE(SettingsSave(type, last, 1, false));
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(QFile::exists(last)) << "a file without a block would be refused as damaged";
    EXPECT_EQ(StatusText, QString());
}

TEST_F(SettingsImageTest, FailedSaveKeepsTheOldFile) {
    setRAM(65, 0xE0);
    QString name = file(QStringLiteral("keep.Set"));
    uint8_t type = 1;
    ASSERT_TRUE(SettingsSave(type, name, 0xFF, false));
    const QByteArray before = testfiles::readFile(name);

    RAMImage[40] = 300;  // not a byte
    StatusText = QStringLiteral("Earlier, ");
    // The failure appends "Overflow, " to the status already there, and the old file stays byte
    // for byte.
    EXPECT_FALSE(SettingsSave(type, name, 0xFF, false));
    EXPECT_EQ(StatusText, QStringLiteral("Earlier, Overflow, "));
    EXPECT_EQ(testfiles::readFile(name), before);
}

TEST_F(SettingsImageTest, LibraryFileTooLargeForTheReaderIsKeptAndTheSaveRefused) {
    setRAM(65, 0xDD);
    setfile::SetFileImage library;
    library.partByte = 0xB8;
    library.addPack(11, pattern(1024, 1));
    library.addPack(12, pattern(1024, 2));
    const QString name = file(QStringLiteral("central.set"));
    setfile::SetFileWriter::write(name, library);
    const QByteArray before = testfiles::readFile(name);
    uint8_t type = 10;
    QString saved = name;
    // The library file's two 1024-byte blocks, plus the EEPROM block the save would add, make a
    // file too large, so the save is refused and the file left as it was.
    EXPECT_FALSE(SettingsSave(type, saved, 1, false));
    EXPECT_EQ(StatusText, QStringLiteral("The settings file would be too large, "));
    EXPECT_EQ(testfiles::readFile(name), before);
}

TEST_F(SettingsImageTest, Platform6WindowsSaveOrderReadsBack) {
    setRAM(65, 0xDD);
    for (int i = 0; i < 512; ++i)
        EEImage[static_cast<size_t>(i)] = static_cast<float>((i * 5) & 0xFF);
    BuildBlockMask(15);
    QString name = file(QStringLiteral("p6"));
    uint8_t masks = 15;
    uint8_t eeprom = 10;
    ASSERT_TRUE(SettingsSave(masks, name, 1, true));
    // Here the masks are saved before the EEPROM block. Both still read back, and the automatic
    // type finds block 10 behind the mask block.
    ASSERT_TRUE(SettingsSave(eeprom, name, 1, false));
    const std::array<uint8_t, EECells> mask = BlockMask;
    ClearImages(30);
    uint8_t type = 15;
    ASSERT_TRUE(ReadSetFile(name, type, true, false));
    EXPECT_EQ(BlockMask, mask);
    type = 0;
    ASSERT_TRUE(ReadSetFile(name, type, true, true));
    EXPECT_EQ(type, 10);
    EXPECT_EQ(EEImage[511], (511 * 5) & 0xFF);
}

TEST_F(SettingsImageTest, SaveIntoAMissingFolderFails) {
    setRAM(65, 0xE0);
    QString name = file(QStringLiteral("no/such/folder/unit"));
    uint8_t type = 1;
    EXPECT_FALSE(SettingsSave(type, name, 0xFF, false));
    // The status gives the reason, a line break and the name in native separators.
    EXPECT_EQ(StatusText, QStringLiteral("Path not found, \n") + QDir::toNativeSeparators(name));
}

// Status texts of SettingsSave in the child's exit code.
int saveResult(bool saved) {
    if (saved) return 0;
    // Only the disk-full text gets its own code, 61, so the parent can tell it from other
    // failures.
    if (StatusText.startsWith(QStringLiteral("Disk full, \n"))) return 61;
    return 1;
}

TEST_F(SettingsImageTest, SaveOntoAFullDiskFailsAndKeepsTheOldFile) {
    setRAM(65, 0xDD);
    for (int i = 0; i < 512; ++i) EEImage[static_cast<size_t>(i)] = static_cast<float>(i & 0xFF);
    BuildBlockMask(15);
    // A settings file outgrows the limit by its second block; "last.set",
    // written anew every time, by its only one.
    const struct {
        const char* fileName;
        qint64 limit;
        uint8_t type;
    } cases[] = {{"unit.set", 600, 15}, {"last.set", 300, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        QString name = file(QString::fromLatin1(c.fileName));
        uint8_t eeprom = 10;
        ASSERT_TRUE(SettingsSave(eeprom, name, 1, false));
        const QByteArray before = testfiles::readFile(name);

        // Changing one cell makes the failed save's content differ from the file on disk;
        // restoring it afterwards lets the next case start alike.
        EEImage[3] = 0x77;
        const int code = filelimit::run(c.limit, [&] {
            uint8_t type = c.type;
            StatusText.clear();
            return saveResult(SettingsSave(type, name, 1, true));
        });
        EXPECT_EQ(code, 61);
        EXPECT_EQ(testfiles::readFile(name), before);
        // No file named after the target with ".tmp" added may remain after the failure.
        EXPECT_FALSE(QFile::exists(name + QStringLiteral(".tmp")));
        EEImage[3] = 3;
    }
}

TEST_F(SettingsImageTest, KilledSaveKeepsTheOldFileAndTheNextSaveWritesWhole) {
    setRAM(65, 0xDD);
    QString name = file(QStringLiteral("unit.set"));
    uint8_t eeprom = 10;
    ASSERT_TRUE(SettingsSave(eeprom, name, 1, false));
    const QByteArray before = testfiles::readFile(name);

    // The child dies when the size limit is reached in the middle of the save, and the old file
    // must survive whole.
    filelimit::run(
        600,
        [&] {
            uint8_t masks = 15;
            return saveResult(SettingsSave(masks, name, 1, true));
        },
        filelimit::AtLimit::ProcessDies);
    EXPECT_EQ(testfiles::readFile(name), before);

    uint8_t masks = 15;
    // The next save writes the whole file again, and its mask block reads back.
    ASSERT_TRUE(SettingsSave(masks, name, 1, true));
    EXPECT_NE(testfiles::readFile(name), before);
    uint8_t type = 15;
    EXPECT_TRUE(ReadSetFile(name, type, true, false));
}

TEST_F(SettingsImageTest, SavePastTheLimitOfANewFileLeavesNoFile) {
    setRAM(65, 0xE0);
    QString name = file(QStringLiteral("new"));
    // A new 261-byte file against a 100-byte limit fails with the disk-full code and leaves no
    // file at all in the folder.
    const int code = filelimit::run(100, [&] {
        uint8_t type = 1;
        return saveResult(SettingsSave(type, name, 0xFF, false));
    });
    EXPECT_EQ(code, 61);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("new.Set"))));
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(SettingsImageTest, ReadOnlyFileAndFolderAreReportedAsWhatTheyAre) {
    setRAM(65, 0xE0);
    QString readOnly = file(QStringLiteral("readonly.set"));
    uint8_t type = 1;
    ASSERT_TRUE(SettingsSave(type, readOnly, 0xFF, false));
    const QByteArray before = testfiles::readFile(readOnly);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    RAMImage[5] = 9;
    StatusText.clear();
    // A read-only file is reported as permission denied and kept unchanged, even though RAM cell 5
    // changed.
    EXPECT_FALSE(SettingsSave(type, readOnly, 0xFF, false));
    EXPECT_EQ(StatusText,
              QStringLiteral("Permission denied, \n") + QDir::toNativeSeparators(readOnly));
    EXPECT_EQ(testfiles::readFile(readOnly), before);

    // A folder carrying the file's name gives the access error instead.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.set")));
    QString folder = file(QStringLiteral("folder.set"));
    StatusText.clear();
    EXPECT_FALSE(SettingsSave(type, folder, 0xFF, false));
    EXPECT_EQ(StatusText,
              QStringLiteral("Path/File access error, \n") + QDir::toNativeSeparators(folder));
}

TEST_F(SettingsImageTest, FileWhoseBlocksTheReaderRefusesIsWrittenAnewAndLoads) {
    setRAM(65, 0xDD);
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"EEPROM block of the wrong length",
         testfiles::setFile({{10, pattern(300, 1)}, {1, pattern(240, 2)}})},
        {"more blocks counted than there are",
         [] {
             QByteArray bytes = testfiles::setFile({{1, pattern(240, 2)}});
             bytes[5] = 3;
             return bytes;
         }()},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const QString name = file(QStringLiteral("refused.set"));
        testfiles::writeFile(name, bytes);
        uint8_t masks = 15;
        QString saved = name;
        // The reader refuses both files, so the mask save writes a new file with only its block,
        // 17 + 4 + 542 bytes, which then reads back.
        ASSERT_TRUE(SettingsSave(masks, saved, 1, true));
        const QByteArray written = testfiles::readFile(name);
        EXPECT_EQ(written.size(), 17 + 4 + 542);
        uint8_t type = 15;
        EXPECT_TRUE(ReadSetFile(name, type, true, false)) << StatusText.toStdString();
    }
}

TEST_F(SettingsImageTest, LastSetLivesInTheDataFolder) {
    EXPECT_EQ(QFileInfo(LastSetPath()).fileName(), QStringLiteral("last.set"));
    EXPECT_EQ(QFileInfo(LastSetPath()).absolutePath(),
              QFileInfo(QDir(m_folder.path()).filePath(QStringLiteral("data"))).absoluteFilePath());
}

// One save of a window or of the engine: block type, kind byte, masks from
// the image.
struct Save {
    uint8_t type;
    // The byte the save writes at offset 0 of the file.
    uint8_t kind;
    // True takes the masks from BlockMask, false from SettingsBuffer.
    bool masksFromImage;
};

struct WriterCase {
    const char* name;
    uint8_t configByte;    // the platform the image belongs to
    const char* fileName;  // as the caller passes it
    std::vector<Save> saves;
};

class SettingsImageWriterTest : public SettingsImageTest,
                                public ::testing::WithParamInterface<WriterCase> {};

// Every file the module writes, for every platform and block type it writes,
// is taken by its own reader: block by block, with the automatic type of a
// simulated start, and under the names "Last.set" and ".sim" that the start
// reads.
TEST_P(SettingsImageWriterTest, EveryFileItWritesItsReaderTakes) {
    const WriterCase& c = GetParam();
    setRAM(65, c.configByte);
    // Every RAM cell but 65, every EEPROM cell, the masks and the settings buffer get patterns of
    // their own, so each block has distinct data.
    for (int i = 0; i < 256; ++i)
        if (i != 65) setRAM(i, static_cast<float>((i * 7) & 0xFF));
    for (int i = 0; i < 512; ++i) setEE(i, static_cast<float>((i * 3) & 0xFF));
    BuildBlockMask(15);
    for (int i = 0; i < 542; ++i) SettingsBuffer[static_cast<size_t>(i)] = (i * 5) & 0xFF;

    QString name = file(QString::fromLatin1(c.fileName));
    std::vector<uint8_t> types;
    // SettingsSave may replace a type of 0 by the block it chose, and the loop records the type as
    // it is after the call.
    for (Save save : c.saves) {
        ASSERT_TRUE(SettingsSave(save.type, name, save.kind, save.masksFromImage))
            << StatusText.toStdString();
        types.push_back(save.type);
    }

    const QByteArray bytes = testfiles::readFile(name);
    // The written file must pass the module's header and block checks, and its block count must
    // equal the number of saves.
    ASSERT_TRUE(SetImageFile::headerHolds(bytes, bytes.size()));
    ASSERT_TRUE(SetImageFile::blocksHold(bytes));
    EXPECT_EQ(SetImageFile::blockCount(bytes), static_cast<int>(types.size()));
    for (uint8_t type : types) {
        SCOPED_TRACE(type);
        uint8_t asked = type;
        // Each saved type must read on its own, without being applied.
        EXPECT_TRUE(ReadSetFile(name, asked, true, false)) << StatusText.toStdString();
    }
    // A simulated start takes the file's first image block.
    const bool hasImage =
        std::any_of(types.begin(), types.end(), [](uint8_t t) { return t == 1 || t == 10; });
    QStringList starts{file(QStringLiteral("Image.sim"))};
    testfiles::writeFile(starts[0], bytes);
    // For last.set the capitalised name must also read, since names are matched without regard to
    // case.
    if (QString::fromLatin1(c.fileName) == QStringLiteral("last.set"))
        starts << file(QStringLiteral("Last.set"));
    for (const QString& start : starts) {
        SCOPED_TRACE(start.toStdString());
        uint8_t automatic = 0;
        StatusText.clear();
        EXPECT_EQ(ReadSetFile(start, automatic, true, true), true) << StatusText.toStdString();
        // An automatic read returns 1 or 10 exactly when the file holds one of those image blocks.
        EXPECT_EQ(automatic == 1 || automatic == 10, hasImage);
    }
}

// clang-format off
const WriterCase kWriterCases[] = {
    {"Platform5Window",        0xE0, "unit5",    {{1, 0xFF, false}}},
    {"Platform61Window",       0xD0, "unit61",   {{10, 1, false}, {15, 1, true}}},
    {"Platform7Window",        0xB8, "unit7",    {{10, 1, false}, {15, 1, true}}},
    {"Platform6Window",        0xDD, "unit6",    {{15, 1, true}, {10, 1, false}}},
    {"Platform5LastSet",       0xE0, "last.set", {{0, 1, false}}},
    {"Platform6LastSet",       0xDD, "last.set", {{0, 1, false}}},
    {"Platform61LastSet",      0xD0, "last.set", {{0, 1, false}}},
    {"MasksFromTheBuffer",     0xDD, "buffer",   {{10, 1, false}, {15, 1, false}}},
    {"RAMCellsBlock",          0xDD, "ram",      {{20, 1, false}, {10, 1, false}}},
    {"RAMMasksAndCells",       0xE0, "all",      {{1, 1, false}, {15, 1, true}, {20, 1, false}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Writers, SettingsImageWriterTest, ::testing::ValuesIn(kWriterCases),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             // The case's name becomes the suffix of the test name.
                             return std::string(info.param.name);
                         });

}  // namespace
