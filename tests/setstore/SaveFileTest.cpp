/*
 * Tests SaveFile on plugged fixture devices of platforms 5 to 8. Each test gives the device image
 * values, masks and optionally two locks and one warning, saves through an option, and decodes the
 * file with SetFileReader. It then checks the pack types and lengths, their bytes, byte-for-byte
 * equality with golden files, the logged events and progress, and which VbError numbers refuse a
 * save. Other tests check that a refused, cancelled or failed save leaves the existing file
 * exactly as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "FileSizeLimit.h"
#include "SetFileTestSupport.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/mdlSetFile.h"

namespace SETSTORE_NS::test {
namespace {

using ::testing::ElementsAre;

QString golden(const char* name) {
    // SETSTORE_GOLDEN_DIR is a string literal from the build, pasted in front of "/".
    return QStringLiteral(SETSTORE_GOLDEN_DIR "/") + name;
}

// pack type -> content
std::map<int, QByteArray> packsOf(const QByteArray& file) {
    // Keyed by pack type, so a type that occurs twice keeps its last content.
    std::map<int, QByteArray> packs;
    const setfile::SetFileImage image = setfile::SetFileReader::decode(file);
    for (const auto& pack : image.packs()) packs[pack.type] = pack.content;
    return packs;
}

class SaveFile : public SetFileDeviceTest {
protected:
    // Two locks and one warning. The warning's address 0x12345 is wider than 16 bits, and the pack
    // tests expect it stored as 0x2345.
    void addConditions() {
        setFile.SetFileLocks()->Add(0, 0xFFE3, 0x00);
        setFile.SetFileLocks()->Add(1, 0x1234, 0x0F);
        setFile.SetFileWarnings()->Add(2, 0x12345, 0x80);
    }
};

TEST_F(SaveFile, FixtureDevicesGiveTheGoldenFilesByteForByte) {
    struct Case {
        const char* golden;
        int platform;
        voSaveFileOptions option;
        bool conditions;
    };
    const Case cases[] = {
        {"platform5.set", 5, voSaveWithMask, false},
        {"platform7_1k.set", 7, voSaveWithMask, false},
        {"platform7_locks_warnings.set", 7, voSaveWithMaskLockWarn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (c.platform == 5) {
            plugPlatform5();
        } else {
            plugPlatform7();
            readEepromWithMasks();
        }
        if (c.conditions) addConditions();
        setFile.setFileName(path(c.golden));
        setFile.SaveFile(c.option);
        const QByteArray expected = readFile(golden(c.golden));
        // 17 bytes is the size of a header-only file, so each golden file must hold at least one
        // pack.
        ASSERT_GT(expected.size(), 17);
        // Comparing hex strings with spaces makes a failed comparison print the differing bytes.
        EXPECT_EQ(readFile(path(c.golden)).toHex(' '), expected.toHex(' '));
        EXPECT_EQ(writesSeen(), 0) << "a save never writes to the device";
    }
}

TEST_F(SaveFile, EachOptionWritesItsPacks) {
    struct Case {
        int platform;
        int option;
        // Lock packs are 10 bytes for two locks, and warning packs are 6 bytes for one warning.
        std::map<int, int> packSizes;  // type -> content length
    };
    const std::vector<Case> cases{
        {7, voSaveWithoutMask, {{11, 1024}}},
        {7, voSaveWithMask, {{11, 1024}, {12, 1024}}},
        {7, voSaveMask, {{12, 1024}}},
        {7, voSaveFileLock, {{13, 10}}},
        {7, voSaveFileWarning, {{14, 6}}},
        {7, voSaveWithMaskLockWarn, {{11, 1024}, {12, 1024}, {13, 10}, {14, 6}}},
        {7, voSaveWithMaskLock, {{11, 1024}, {12, 1024}, {13, 10}}},
        {7, 9, {}},  // no such option: a header-only file
        {6, voSaveWithMask, {{10, 512}, {15, 542}}},
        {6, voSaveMask, {{10, 512}, {15, 542}}},
        {6, voSaveFileLock, {{10, 512}}},
        {6, voSaveWithoutMask, {{10, 512}}},
        {5, voSaveWithoutMask, {{1, 240}}},
        {5, voSaveWithMaskLockWarn, {{1, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << " option " << c.option);
        if (c.platform == 5) {
            plugPlatform5();
        } else if (c.platform == 6) {
            emu::DeviceProfile profile = emu::DeviceProfile::ofPlatform(6);
            profile.eepromSize = 512;
            plug(profile);
            std::vector<uint8_t> eeprom(512);
            for (int a = 0; a < 512; ++a) eeprom[static_cast<size_t>(a)] = fixture::eeprom7(a);
            device->setEeprom(0, eeprom);
            for (int a = 0; a < 512; ++a)
                sensor->AdressLevel()->setMask(a, voEEPROM, fixture::mask7(a));
        } else {
            plugPlatform7();
            readEepromWithMasks();
        }
        setFile.setSetFileLocks(std::make_shared<voSetFileLocks>());
        setFile.setSetFileWarnings(std::make_shared<voSetFileWarnings>());
        addConditions();
        log.clear();
        setFile.setFileName(path("options.set"));
        setFile.SaveFile(static_cast<voSaveFileOptions>(c.option));

        const QByteArray file = readFile(path("options.set"));
        EXPECT_THAT(log.milestones(), ElementsAre("Logg:Saving setfile", "Action:Saving setfile",
                                                  "Logg:OK", "Action:"));
        // Byte 5 of the file holds the pack count. Option 9 gives a count of 0 and a 17-byte file.
        EXPECT_EQ(static_cast<uint8_t>(file[5]), c.packSizes.size());
        if (c.packSizes.empty()) {
            EXPECT_EQ(file.size(), 17);
            continue;
        }
        const auto packs = packsOf(file);
        std::map<int, int> sizes;
        for (const auto& [type, content] : packs) sizes[type] = static_cast<int>(content.size());
        EXPECT_EQ(sizes, c.packSizes);
        if (packs.count(11)) {
            for (int a : {0, 1, 2, 3, 500, 1023})
                EXPECT_EQ(static_cast<uint8_t>(packs.at(11)[a]), fixture::eeprom7(a)) << a;
        }
        if (packs.count(12)) {
            for (int a : {0, 1, 2, 3, 1023})
                EXPECT_EQ(static_cast<uint8_t>(packs.at(12)[a]), fixture::mask7(a)) << a;
        }
        if (packs.count(10)) {
            EXPECT_EQ(static_cast<uint8_t>(packs.at(10)[511]), fixture::eeprom7(511));
        }
        if (packs.count(15)) {
            // The first 30 bytes of the platform-6 mask pack are zero. Masks start at byte 30, so
            // byte 541 is the mask of address 511.
            EXPECT_EQ(packs.at(15).left(30), QByteArray(30, '\0'));
            EXPECT_EQ(static_cast<uint8_t>(packs.at(15)[30]), fixture::mask7(0));
            EXPECT_EQ(static_cast<uint8_t>(packs.at(15)[30 + 511]), fixture::mask7(511));
        }
        if (packs.count(1)) {
            EXPECT_EQ(static_cast<uint8_t>(packs.at(1)[65]), fixture::kPart5);
            // Item 112 holds RAM 256 and item 239 holds RAM 383, which is the mapping the load
            // test reverses.
            EXPECT_EQ(static_cast<uint8_t>(packs.at(1)[112]), fixture::ram5(256));
            EXPECT_EQ(static_cast<uint8_t>(packs.at(1)[239]), fixture::ram5(383));
        }
        if (packs.count(13)) {  // the address keeps its low 16 bits
            EXPECT_EQ(packs.at(13).toHex(' '), "02 00 00 e3 ff 00 01 34 12 0f");
        }
        if (packs.count(14)) {
            EXPECT_EQ(packs.at(14).toHex(' '), "01 00 02 45 23 80");
        }
    }
}

TEST_F(SaveFile, EepromBytesWithoutValueAreZeroAndNeverRead) {
    // An 8 KB device image whose size code sits at 8191 & 0xFFE9 = 8169 and is set to 3.
    plug(emu::DeviceProfile::ofPlatform(8));  // 8 KB
    std::vector<uint8_t> eeprom(8192, 0x77);
    eeprom[(8192 - 1) & 0xFFE9] = 3;
    device->setEeprom(0, eeprom);
    // Only addresses 0..99 get values in the image, and each holds its address plus 1.
    for (int a = 0; a < 100; ++a) setBytes(*sensor, voEEPROM, a, {static_cast<uint8_t>(a + 1)});
    device->frameLog().clear();

    setFile.setFileName(path("p8.set"));
    setFile.SaveFile(voSaveWithoutMask);

    const QByteArray values = packsOf(readFile(path("p8.set"))).at(11);
    const int sizeCodeAdr = (8192 - 1) & 0xFFE9;
    ASSERT_EQ(values.size(), 8192);
    EXPECT_EQ(static_cast<uint8_t>(values[99]), 100);
    // Addresses without a value are saved as 0. They are not read from the device.
    EXPECT_EQ(values.mid(100, sizeCodeAdr - 100), QByteArray(sizeCodeAdr - 100, '\0'));
    EXPECT_EQ(values[sizeCodeAdr], 3) << "the link keeps the size code where the device has it";
    // Of the EEPROM only the size code came from the device.
    std::vector<std::string> reads;
    for (const auto& e : device->frameLog().entries())
        if (e.direction == emu::Direction::Received && e.note.rfind("read EEPROM", 0) == 0)
            reads.push_back(e.note.substr(0, e.note.find(" [")));
    // Exactly one EEPROM byte was read: the size code.
    EXPECT_THAT(reads, ElementsAre("read EEPROM 65513 x1"));
}

TEST_F(SaveFile, ConditionPacksAloneNeedNoEepromSize) {
    // Only the values and masks take their length from the EEPROM size; a
    // file of locks or warnings costs the part byte and nothing else.
    for (auto option : {voSaveFileLock, voSaveFileWarning}) {
        SCOPED_TRACE(option);
        plugPlatform7();
        setFile.setSetFileLocks(std::make_shared<voSetFileLocks>());
        setFile.setSetFileWarnings(std::make_shared<voSetFileWarnings>());
        addConditions();
        device->frameLog().clear();

        setFile.setFileName(path("conditions.set"));
        setFile.SaveFile(option);

        const auto packs = packsOf(readFile(path("conditions.set")));
        ASSERT_EQ(packs.size(), 1u);
        EXPECT_EQ(packs.begin()->first, option == voSaveFileLock ? 13 : 14);
        for (const auto& e : device->frameLog().entries()) {
            if (e.direction == emu::Direction::Received) {
                // No received frame may be an EEPROM read.
                EXPECT_NE(e.note.rfind("read EEPROM", 0), 0u) << e.note;
            }
        }
    }
}

TEST_F(SaveFile, RefusesValuesAndMasksOfA32KbEepromBeforeWriting) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPlatform(8);
    profile.eepromSize = 32768;
    plug(profile);
    writeFile(path("old.set"), "old contents");
    setFile.setFileName(path("old.set"));
    // A 32 KB EEPROM makes the value and mask packs too big, and the save throws 1305.
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithMask), 1305);
    // No progress means the size check comes before any pack is built. The old file is still the
    // same.
    EXPECT_TRUE(log.progress.empty()) << "refused before the packs were built";
    EXPECT_EQ(readFile(path("old.set")), "old contents");
    EXPECT_EQ(log.milestones().last(), "Logg:Setfile too big: the packs exceed 65535 bytes");
}

TEST_F(SaveFile, WithoutANameAsksWithTheSaveForm) {
    plugPlatform5();
    dialogs.choose(path("chosen.set"));
    setFile.SaveFile(voSaveWithoutMask);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::SaveFile);
    // The save dialog's filter begins with the *.Set pattern.
    EXPECT_TRUE(dialogs.questions()[0].extra.startsWith("(*.Set)|*.Set"));
    EXPECT_EQ(setFile.FileName(), path("chosen.set"));
    // 17 header bytes plus the one RAM pack: 240 bytes of content and 4 more bytes belonging to
    // the pack.
    EXPECT_EQ(readFile(path("chosen.set")).size(), 17 + 244);

    setFile.setFileName(QString());
    log.clear();
    dialogs.cancel();
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithoutMask), 32755);
    EXPECT_THAT(log.events, ElementsAre("Logg:Saving setfile", "Action:Saving setfile",
                                        "Action:", "Logg:Cancel was selected"));
    EXPECT_EQ(setFile.FileName(), "");
}

TEST_F(SaveFile, CancelStopsAtTheNextByteAndKeepsTheOldFile) {
    plugPlatform7();
    readEepromWithMasks();
    setFile.setFileName(path("kept.set"));
    setFile.SaveFile(voSaveWithoutMask);
    const QByteArray before = readFile(path("kept.set"));

    // Asked while nothing runs: the next save stops at its first byte.
    setFile.Cancel();
    log.clear();
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithMask), 32755);
    EXPECT_EQ(log.progress, std::vector<int>{0});
    EXPECT_EQ(gSetCancel, 0);

    // Asked by a client during the writer's loop.
    QObject::connect(&setFile, &ISetFile::Progress, &setFile, [this, seen = 0](int) mutable {
        // After the 1024 values and 1024 masks are built, the cancel comes 10 events into the
        // writer's loop.
        if (++seen == 2 * 1024 + 10) setFile.Cancel();
    });
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithMask), 32755);
    // The existing file is still the same after either cancel.
    EXPECT_EQ(readFile(path("kept.set")), before);
    EXPECT_EQ(gSetCancel, 0);
}

TEST_F(SaveFile, FullDiskIsReportedAndKeepsTheOldFile) {
    plugPlatform7();
    readEepromWithMasks();
    setFile.setFileName(path("kept.set"));
    setFile.SaveFile(voSaveWithoutMask);
    const QByteArray before = readFile(path("kept.set"));

    // The 2-KB file with masks does not fit under the limit.
    const int code = filelimit::run(
        1500, [this] { return errorOf([this] { setFile.SaveFile(voSaveWithMask); }); });
    // 61 is the disk-full error. No extra file stays in the folder, and the old file is kept.
    EXPECT_EQ(code, 61);
    EXPECT_EQ(readFile(path("kept.set")), before);
    EXPECT_EQ(QFileInfo(path("kept.set")).absoluteDir().entryList(QDir::Files), QStringList{"kept.set"});
}

TEST_F(SaveFile, ReadOnlyFileAndFolderAreNotDiskFull) {
    plugPlatform7();
    readEepromWithMasks();
    setFile.setFileName(path("readonly.set"));
    setFile.SaveFile(voSaveWithoutMask);
    const QByteArray before = readFile(path("readonly.set"));
    ASSERT_TRUE(QFile::setPermissions(path("readonly.set"), QFileDevice::ReadOwner));
    // A read-only file gives 70, and a folder with the file's name gives 75. Neither is reported
    // as the disk-full 61.
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithMask), 70);
    EXPECT_EQ(readFile(path("readonly.set")), before);

    ASSERT_TRUE(QDir().mkdir(path("folder.set")));
    setFile.setFileName(path("folder.set"));
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithMask), 75);
}

TEST_F(SaveFile, EventsAndProgressOfASave) {
    plugPlatform7();
    readEepromWithMasks();
    setFile.setFileName(path("events.set"));
    setFile.SaveFile(voSaveWithMask);
    // Building values and masks, then the writer's two packs: four runs 0 -> 100.
    ASSERT_EQ(log.progress.size(), 4u * 1024);
    for (int run = 0; run < 4; ++run) {
        EXPECT_EQ(log.progress[static_cast<size_t>(run) * 1024], 0);
        EXPECT_EQ(log.progress[static_cast<size_t>(run) * 1024 + 512], 50);
        EXPECT_EQ(log.progress[static_cast<size_t>(run) * 1024 + 1023], 100);
    }
    EXPECT_EQ(log.events.first(), "Logg:Saving setfile");
    EXPECT_EQ(log.events.last(), "Action:");
}

TEST_F(SaveFile, ADeviceThatDoesNotAnswerEndsTheSaveWithItsError) {
    plugPlatform5();
    // The device answers with a wrong ready state, so reading the RAM fails.
    device->injectFault({emu::FaultKind::WrongReady}, 1000);
    setFile.setFileName(path("none.set"));
    try {
        setFile.SaveFile(voSaveWithoutMask);
        FAIL() << "saved";
    } catch (const VbError& e) {
        // The error's text is logged last, right after the closing "Action:". No file is created.
        EXPECT_EQ(log.milestones().last(), "Logg:" + e.text());
        EXPECT_EQ(log.milestones().at(log.milestones().size() - 2), "Action:");
    }
    EXPECT_FALSE(QFileInfo::exists(path("none.set")));
}

TEST_F(SaveFile, WithoutSensorIsTheMissingObjectError) {
    setFile.setFileName(path("x.set"));
    // Without a sensor the save ends in the missing-object error 91.
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveWithMask), 91);
}

}  // namespace
}  // namespace SETSTORE_NS::test
