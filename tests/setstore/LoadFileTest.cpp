/*
 * Tests LoadFile against a plugged platform-7 device or an offline device image. Each test encodes
 * a set file from value, mask, lock and warning packs, or reads one from disk, points setFile at
 * it and loads it with an option. It then checks the device image's bytes and masks, the lock and
 * warning lists, the logged milestones and progress, and which VbError number refuses the file. In
 * the LoadFile fixture, prepareDevice must run before each load, because the expected values are
 * derived from the EEPROM it reads and the masks it sets. The offline tests detach their sensor
 * before it is destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>

#include "SetFileTestSupport.h"
#include "setstore/format/SetFileWriter.h"
#include "setstore/mdlSetFile.h"

namespace SETSTORE_NS::test {
namespace {

using ::testing::ElementsAre;

constexpr int kSize = 1024;
// With kSize 1024: 1023 & 0xFFE3 = 995 (0x3E3).
constexpr int kPartFromTop = (kSize - 1) & 0xFFE3;
// 1023 & 0xFFE9 = 1001 (0x3E9).
constexpr int kSizeCodeAdr = (kSize - 1) & 0xFFE9;
constexpr int kLockAdr = 0x10;     // agrees between device and file
constexpr int kWarningAdr = 0x20;  // does not

// The file's values: another pattern than the device's, but with the part
// byte and the size code where a 1-KB platform-7 device keeps them, and the
// lock's byte equal to the device's.
uint8_t fileValue(int adr) {
    if (adr == kPartFromTop) return fixture::kPart7;
    if (adr == kSizeCodeAdr) return 0;
    if (adr == kLockAdr) return fixture::eeprom7(adr);
    // Every other address gets adr * 29 + 11, truncated to 8 bits. For example, address 100 gives
    // 2911, which is 0x5F.
    return static_cast<uint8_t>(adr * 29 + 11);
}

uint8_t deviceValue(int adr) {
    // The size code is 0 here, as it is in fileValue, so the size code never separates the device
    // from the file.
    return adr == kSizeCodeAdr ? 0 : fixture::eeprom7(adr);
}

// Device masks set before the load at the addresses the option table looks at.
const std::map<int, uint8_t> kDeviceMasks{{100, 0x80}, {101, 0x00}, {102, 0x80}, {103, 0xF0}};
uint8_t deviceMask(int adr) {
    // Addresses outside the map expect mask 0.
    return kDeviceMasks.count(adr) ? kDeviceMasks.at(adr) : 0;
}

// Each set bit of s takes that bit from the file, and each clear bit keeps the device's bit.
// Because the two parts share no bits, + acts as |. Example: device 0xA5, file 0x3C, s 0x0F gives
// (0xA5 & 0xF0) + (0x3C & 0x0F) = 0xA0 + 0x0C = 0xAC.
uint8_t merged(uint8_t device, uint8_t file, uint8_t s) {
    if (s == 255) return file;
    if (s == 0) return device;
    return static_cast<uint8_t>((device & (255 - s)) + (file & s));
}

// The flags choose which of pack types 11, 12, 13 and 14 are written. size sets the length of the
// value and mask packs, so a 2048 file places its part byte at 2047 & 0xFFE3 = 2019.
QByteArray platform7File(bool values = true, bool masks = true, bool locks = true,
                         bool warnings = true, int size = kSize) {
    setfile::SetFileImage image;
    image.partByte = fixture::kPart7;
    if (values) {
        QByteArray v(size, '\0');
        for (int a = 0; a < size; ++a) v[a] = static_cast<char>(fileValue(a));
        v[(size - 1) & 0xFFE3] = static_cast<char>(fixture::kPart7);
        image.addPack(11, v);
    }
    if (masks) {
        QByteArray m(size, '\0');
        for (int a = 0; a < size; ++a) m[a] = static_cast<char>(fixture::mask7(a));
        image.addPack(12, m);
    }
    // The lock pack and the warning pack each carry one condition. The row table expects one entry
    // in each list after a load that takes them.
    if (locks) image.addPack(13, QByteArray::fromHex("010000100000"));
    if (warnings) image.addPack(14, QByteArray::fromHex("010000200000"));
    return setfile::SetFileWriter::encode(image);
}

// Every test here runs on a plugged platform-7 fixture device. Each check compares the device
// image with values derived from fileValue, deviceValue and the mask tables.
class LoadFile : public SetFileDeviceTest {
protected:
    // The fixture device with its EEPROM read into the image and a few masks.
    void prepareDevice() {
        plugPlatform7();
        // The EEPROM read gives the image the device's bytes and sizes it to 1 KB before the masks
        // are set on top.
        const auto image = sensor->AdressLevel();
        image->ReadFromSensor(0, kSize, voEEPROM, MEMLINK_NS::voReadFromSensor);
        for (const auto& [adr, mask] : kDeviceMasks) image->setMask(adr, voEEPROM, mask);
        // Clears the frame log so that later frame checks see only the load's own traffic.
        device->frameLog().clear();
    }
    uint8_t deviceImage(int adr) { return byteAt(*sensor, voEEPROM, adr); }
    uint8_t deviceImageMask(int adr) { return sensor->AdressLevel()->Mask(adr, voEEPROM); }
};

// These enums say, for each load option, where an expected byte or mask comes from. Added means
// the file's mask where that mask is nonzero, and otherwise the device's mask.
enum class Values { Device, File, ByFileMask, ByDeviceMask };
enum class Masks { Device, File, Added };

// Each row is one option, checked on a freshly prepared device with empty condition lists. locks
// and warnings are the expected list counts. warningEvents is the number of warning events the
// load raised.
TEST_F(LoadFile, EachOptionTakesItsListsTestsAndCopies) {
    struct Row {
        voLoadFileOptions option;
        Values values;
        Masks masks;
        int locks;
        int warnings;
        int warningEvents;
    };
    // clang-format off
    const Row rows[] = {
        {voLoadAll,          Values::File,         Masks::File,   1, 1, 1},
        {voLoadMasked,       Values::ByFileMask,   Masks::File,   1, 1, 1},
        {voLoadCurrMasked,   Values::ByDeviceMask, Masks::Device, 1, 1, 1},
        {voLoadMask,         Values::Device,       Masks::File,   0, 0, 0},
        {voLoadFileLock,     Values::Device,       Masks::Device, 1, 0, 0},
        {voLoadFileWarning,  Values::Device,       Masks::Device, 0, 1, 0},
        {voLoadMaskLockWarn, Values::Device,       Masks::File,   1, 1, 1},
        {voLoadMaskLock,     Values::Device,       Masks::Device, 1, 0, 1},  // no warning fits an empty list
        {voLoadAddMask,      Values::Device,       Masks::Added,  0, 0, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "option " << row.option);
        prepareDevice();
        writeFile(path("load.set"), platform7File());
        setFile.setFileName(path("load.set"));
        // Fresh lists on every row, so the counts belong to this load alone and not to earlier
        // rows.
        setFile.setSetFileLocks(std::make_shared<voSetFileLocks>());
        setFile.setSetFileWarnings(std::make_shared<voSetFileWarnings>());
        log.clear();

        setFile.LoadFile(row.option);

        // These are the four addresses that have device masks. For example, under ByDeviceMask
        // address 103 (device mask 0xF0) takes its high nibble from the file, while 101 (mask 0)
        // keeps the device byte.
        for (int adr = 100; adr <= 103; ++adr) {
            const uint8_t d = deviceValue(adr);
            const uint8_t f = fileValue(adr);
            uint8_t value = d;
            if (row.values == Values::File) value = f;
            if (row.values == Values::ByFileMask) value = merged(d, f, fixture::mask7(adr));
            if (row.values == Values::ByDeviceMask) value = merged(d, f, deviceMask(adr));
            EXPECT_EQ(deviceImage(adr), value) << adr;
            uint8_t mask = deviceMask(adr);
            if (row.masks == Masks::File) mask = fixture::mask7(adr);
            // An added mask overrides the device's only where the file's mask is nonzero. A zero
            // file mask leaves the device mask in place.
            if (row.masks == Masks::Added && fixture::mask7(adr) != 0) mask = fixture::mask7(adr);
            EXPECT_EQ(deviceImageMask(adr), mask) << adr;
        }
        EXPECT_EQ(setFile.SetFileLocks()->Count(), row.locks);
        EXPECT_EQ(setFile.SetFileWarnings()->Count(), row.warnings);
        EXPECT_EQ(log.warnings, row.warningEvents);
        EXPECT_EQ(log.milestones().first(), "Logg:Loading setfile");
        EXPECT_EQ(log.milestones().last(), "Action:");
        // Loading changes only the device image. The real EEPROM byte at 100 is still the
        // fixture's value.
        EXPECT_EQ(writesSeen(), 0) << "a load never writes to the device";
        EXPECT_EQ(device->eeprom(100), deviceValue(100));
    }
}

TEST_F(LoadFile, MaskedMergesAndCopiesByTheFileMask) {
    prepareDevice();
    setBytes(*sensor, voEEPROM, 100, {0xA5, 0xA5, 0xA5});  // file masks &HFF, &H0F, 0
    setfile::SetFileImage image;
    image.partByte = fixture::kPart7;
    QByteArray values(kSize, '\0');
    QByteArray masks(kSize, '\0');
    values[kPartFromTop] = static_cast<char>(fixture::kPart7);
    values[100] = values[101] = values[102] = 0x3C;
    // Address 102 keeps a zero file mask, so under voLoadMasked it must keep the device byte 0xA5.
    masks[100] = static_cast<char>(0xFF);
    masks[101] = 0x0F;
    image.addPack(11, values);
    image.addPack(12, masks);
    writeFile(path("masked.set"), setfile::SetFileWriter::encode(image));
    setFile.setFileName(path("masked.set"));

    setFile.LoadFile(voLoadMasked);
    EXPECT_EQ(deviceImage(100), 0x3C);
    // 0xA5 & 0xF0 = 0xA0, plus 0x3C & 0x0F = 0x0C, gives 0xAC.
    EXPECT_EQ(deviceImage(101), 0xAC);
    EXPECT_EQ(deviceImage(102), 0xA5);
    EXPECT_EQ(deviceImageMask(100), 0xFF);
    EXPECT_EQ(deviceImageMask(101), 0x0F);
    // The file's masks are copied even where they are zero, which replaces the device's 0x80 at
    // 102.
    EXPECT_EQ(deviceImageMask(102), 0x00);
}

TEST_F(LoadFile, MaskedLoadsRefuseAnotherEepromSizeBeforeCopying) {
    prepareDevice();
    // A 2048-byte file, which is twice the device image, with no lock or warning packs.
    writeFile(path("2k.set"), platform7File(true, true, false, false, 2048));
    setFile.setFileName(path("2k.set"));
    for (auto option : {voLoadMasked, voLoadCurrMasked}) {
        // Both masked options refuse the size mismatch with 1303 before any byte or mask is
        // copied. Here that shows as value 100 and mask 0x80 staying unchanged.
        EXPECT_VB_ERROR(setFile.LoadFile(option), 1303);
        EXPECT_EQ(deviceImage(100), deviceValue(100));
        EXPECT_EQ(deviceImageMask(100), 0x80);
    }
    // voLoadAll does not refuse the mismatch: it resizes the image to the file's EEPROM size.
    setFile.LoadFile(voLoadAll);
    EXPECT_EQ(sensor->MemSize(MEMLINK_NS::enmEEPROM), 2048) << "the image took the file's size";
}

TEST_F(LoadFile, ALockThatDoesNotFitRefusesTheFile) {
    prepareDevice();
    writeFile(path("locked.set"), platform7File());
    setFile.setFileName(path("locked.set"));
    // The client's lock names kWarningAdr, where the file's byte differs from the device's, so the
    // lock check fails.
    setFile.SetFileLocks()->Add(0, kWarningAdr, 0);  // the client's own: disagrees, and block 0
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadAll), 1303);
    EXPECT_EQ(deviceImageMask(100), 0x80) << "the device image stays as it was";
    // The file lock can be skipped either per call, through voIgnoreFileLock, or for later calls,
    // through setIgnoreFileLock.
    EXPECT_NO_THROW(setFile.LoadFile(voLoadAll, voIgnoreFileLock));
    setFile.setIgnoreFileLock(true);
    EXPECT_NO_THROW(setFile.LoadFile(voLoadAll));
    // Four entries: the client's own lock plus the file's lock from each of the three loads. The
    // load refused at the first check counts too.
    EXPECT_EQ(setFile.SetFileLocks()->Count(), 1 + 3) << "every load appends the file's locks";
}

TEST_F(LoadFile, BackupMustComeFromTheSameDevice) {
    struct Row {
        const char* what;
        uint32_t deviceSerial;
        uint32_t fileSerial;
        voLoadFileOptions option;
        bool refused;
    };
    // Loads pass true as the fourth argument, which turns on the serial check. voLoadMask skips
    // that check even when the serial numbers differ.
    const Row rows[] = {
        {"same serial number", 12345, 12345, voLoadAll, false},
        {"another serial number", 12345, 12346, voLoadAll, true},
        {"masks only: no backup test", 12345, 12346, voLoadMask, false},
        // Six digits make the serial text empty on both sides; the numbers still differ.
        {"another six-digit serial number", 123456, 654321, voLoadAll, true},
        {"same six-digit serial number", 654321, 654321, voLoadAll, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        prepareDevice();
        // 1023 & 0xFFE6 = 998. The serial is stored there as three little-endian bytes.
        const int serialAdr = (kSize - 1) & 0xFFE6;
        setBytes(
            *sensor, voEEPROM, serialAdr,
            {static_cast<uint8_t>(row.deviceSerial), static_cast<uint8_t>(row.deviceSerial >> 8),
             static_cast<uint8_t>(row.deviceSerial >> 16)});
        setfile::SetFileImage image;
        image.partByte = fixture::kPart7;
        QByteArray values(kSize, '\0');
        values[kPartFromTop] = static_cast<char>(fixture::kPart7);
        values[serialAdr] = static_cast<char>(row.fileSerial & 0xFF);
        values[serialAdr + 1] = static_cast<char>((row.fileSerial >> 8) & 0xFF);
        values[serialAdr + 2] = static_cast<char>((row.fileSerial >> 16) & 0xFF);
        image.addPack(11, values);
        // All file masks are 1, so mask 0x01 at 100 shows a completed load, and the fixture's 0x80
        // shows a refused one.
        image.addPack(12, QByteArray(kSize, '\x01'));
        writeFile(path("backup.set"), setfile::SetFileWriter::encode(image));
        setFile.setFileName(path("backup.set"));
        if (row.refused) {
            EXPECT_VB_ERROR(setFile.LoadFile(row.option, voUseFileLock, voIgnoreFileWarning, true),
                            1304);
            EXPECT_EQ(deviceImageMask(100), 0x80);
        } else {
            EXPECT_NO_THROW(setFile.LoadFile(row.option, voUseFileLock, voIgnoreFileWarning, true));
            EXPECT_EQ(deviceImageMask(100), 0x01);
        }
    }
}

TEST_F(LoadFile, CancelDuringThePacksEndsTheLoad) {
    prepareDevice();
    writeFile(path("cancel.set"), platform7File());
    setFile.setFileName(path("cancel.set"));
    int seen = 0;
    // Past the reader's bytes, inside the interpretation of the values.
    const int atProgress = 2 * kSize + 2 + 2 + 300;
    QObject::connect(&setFile, &ISetFile::Progress, &setFile, [&](int) {
        if (++seen == atProgress) setFile.Cancel();
    });
    // A cancel surfaces as error 32755. The check after it expects the global cancel flag back at
    // 0 once the load has ended.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadAll), 32755);
    EXPECT_EQ(gSetCancel, 0);
    EXPECT_EQ(log.milestones(), (QStringList{"Logg:Loading setfile", "Action:Loading setfile",
                                             "Action:", "Logg:Cancel was selected"}));
    EXPECT_EQ(deviceImageMask(100), 0x80) << "nothing was copied";
}

TEST_F(LoadFile, ProgressRunsOncePerValueOrMaskPackAndOnceForConditions) {
    prepareDevice();
    writeFile(path("progress.set"), platform7File());
    setFile.setFileName(path("progress.set"));
    setFile.LoadFile(voLoadMaskLockWarn);
    // The reader: 1024 + 1024 + 6 + 6 bytes; then the interpretation: 1024 + 1024 + 1 + 1.
    const size_t reader = 2 * kSize + 12;
    // 2060 reader events plus 1024 + 1024 + 2 = 4110 in total.
    ASSERT_EQ(log.progress.size(), reader + 2 * kSize + 2);
    const std::vector<int> tail(log.progress.end() - 2, log.progress.end());
    EXPECT_EQ(tail, (std::vector<int>{0, 0}));
    // Each pack's run starts at 0 and reaches 100 on its last byte. The masks' run then starts
    // again at 0 at index 3084.
    EXPECT_EQ(log.progress[reader], 0);
    EXPECT_EQ(log.progress[reader + kSize - 1], 100);
    EXPECT_EQ(log.progress[reader + kSize], 0);
    EXPECT_EQ(log.milestones(), (QStringList{"Logg:Loading setfile", "Action:Loading setfile",
                                             "SetFileWarning", "Logg:OK", "Action:"}));
}

TEST_F(LoadFile, WithoutMaskPackTheMaskOptionsFail) {
    prepareDevice();
    writeFile(path("nomask.set"), platform7File(true, false, true, true));
    setFile.setFileName(path("nomask.set"));
    // Every option that needs the mask pack fails with 1301. The file's values, locks and warnings
    // do not help.
    for (auto option :
         {voLoadMasked, voLoadCurrMasked, voLoadMask, voLoadMaskLockWarn, voLoadAddMask}) {
        SCOPED_TRACE(option);
        EXPECT_VB_ERROR(setFile.LoadFile(option, voIgnoreFileLock, voIgnoreFileWarning), 1301);
    }
    // Three of the five options append the file's lock before failing: voLoadMasked,
    // voLoadCurrMasked and voLoadMaskLockWarn.
    EXPECT_EQ(setFile.SetFileLocks()->Count(), 3) << "voLoadMask and voLoadAddMask take no locks";
    EXPECT_EQ(log.milestones().last(), "Logg:No mask found");
}

TEST_F(LoadFile, UnknownPackTypesFailEvenBesideValidPacks) {
    prepareDevice();
    setfile::SetFileImage image;
    image.partByte = fixture::kPart7;
    image.addPack(9, QByteArray(4, '\x01'));
    image.addPack(11, QByteArray(kSize, '\x01'));
    writeFile(path("type9.set"), setfile::SetFileWriter::encode(image));
    setFile.setFileName(path("type9.set"));
    // A single unknown pack type (9) refuses the whole file with 1302, even though a valid value
    // pack is present.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadAll), 1302);
    EXPECT_EQ(log.milestones().last(), "Logg:Unknown file package type");
}

TEST_F(LoadFile, MissingFileAndDialog) {
    prepareDevice();
    setFile.setFileName(path("none.set"));
    // 53 is the file-not-found error.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadAll), 53);

    writeFile(path("chosen.set"), platform7File());
    // An empty file name makes LoadFile ask through the open-file dialog.
    setFile.setFileName(QString());
    dialogs.cancel();
    // Cancelling the dialog throws 32755 and leaves the name empty.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadAll), 32755);
    EXPECT_EQ(setFile.FileName(), "");
    dialogs.choose(path("chosen.set"));
    setFile.LoadFile(voLoadMask);
    EXPECT_EQ(dialogs.questions().back().kind, ScriptedDialogs::Question::Kind::OpenFile);
    EXPECT_EQ(setFile.FileName(), path("chosen.set"));
    // The loaded mask at 101 replaces the device's 0 and shows that the chosen file was read.
    EXPECT_EQ(deviceImageMask(101), 0x0F);
}

// Loads that need no device: the device image is an offline one.
class LoadFileOffline : public SetFileTestBase {};

// A platform-5 RAM pack has 240 items. Items 0..111 map to RAM 0..111, and items 112..239 map to
// RAM 256..383, so item 200 lands on RAM 344.
TEST_F(LoadFileOffline, Platform5FileCopiesItsRamOnLoadAll) {
    auto device = offlineSensor(fixture::kPart5);
    // This byte is overwritten by the load, which checks that RAM is copied under voLoadAll.
    setBytes(*device, voRAM, 10, {0xEE});
    setFile.setSensor(device.get());
    QByteArray ram(240, '\0');
    for (int k = 0; k < 240; ++k) ram[k] = static_cast<char>(k ^ 0x5A);
    ram[65] = static_cast<char>(fixture::kPart5);
    setfile::SetFileImage image;
    image.partByte = fixture::kPart5;
    image.addPack(1, ram);
    writeFile(path("p5.set"), setfile::SetFileWriter::encode(image));
    setFile.setFileName(path("p5.set"));

    setFile.LoadFile(voLoadAll);
    EXPECT_EQ(byteAt(*device, voRAM, 10), 10 ^ 0x5A);
    EXPECT_EQ(byteAt(*device, voRAM, 111), 111 ^ 0x5A);
    EXPECT_EQ(byteAt(*device, voRAM, 344), 200 ^ 0x5A) << "item 200 is RAM 344";
    EXPECT_EQ(byteAt(*device, voRAM, 383), 239 ^ 0x5A);
    EXPECT_EQ(byteAt(*device, voRAM, 65), fixture::kPart5);
    EXPECT_FALSE(device->AdressLevel()->AdressGotValueP(200, voRAM))
        << "RAM 112..255 not in a file";
    setFile.setSensor(nullptr);
}

// Each row writes one pack of bytes 0x01, with a different part byte at partAt. For packs 11 and
// 10 the pack's byte wins over the header's part byte. For the RAM pack the header wins unless it
// is 0. The expected EEPROM size follows the pack length, and is 0 for the RAM-only rows.
TEST_F(LoadFileOffline, CompletionTakesThePartByteAndTheSizeCode) {
    struct Row {
        const char* what;
        uint8_t headerPart;
        int packType;
        int packSize;
        int partAt;  // pack byte that carries a part byte, and its value
        uint8_t partThere;
        uint8_t part;  // the device image's part byte after voLoadAll
        int eepromSize;
    };
    // clang-format off
    const Row rows[] = {
        {"platform 7: the EEPROM copy wins",   184, 11, 1024, 0x3E3, 185, 185, 1024},
        {"no header part: by the value pack",    0, 11, 2048, 0x7E3, 184, 184, 2048},
        {"platform 6: EEPROM byte 164 wins",   216, 10,  512,   164, 217, 217,  512},
        {"no header part: platform-6 pack",      0, 10,  512,   164, 216, 216,  512},
        {"platform 5: the header wins",        232,  1,  240,    65, 233, 232,    0},
        {"no header part: the RAM pack's",       0,  1,  240,    65, 232, 232,    0},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The image starts at 8192 bytes, so the expected sizes show what the load set.
        auto device = offlineSensor(fixture::kPart7, 8192);
        setFile.setSensor(device.get());
        QByteArray content(row.packSize, '\x01');
        content[row.partAt] = static_cast<char>(row.partThere);
        setfile::SetFileImage image;
        image.partByte = row.headerPart;
        image.addPack(static_cast<uint16_t>(row.packType), content);
        writeFile(path("complete.set"), setfile::SetFileWriter::encode(image));
        setFile.setFileName(path("complete.set"));
        setFile.LoadFile(voLoadAll);
        EXPECT_EQ(byteAt(*device, voRAM, 65), row.part);
        EXPECT_EQ(device->MemSize(MEMLINK_NS::enmEEPROM), row.eepromSize);
        setFile.setSensor(nullptr);
    }
}

// A platform-6 mask pack is 542 bytes long, and its first 30 bytes are not masks. Byte 30 becomes
// the mask of address 0, and byte 541 the mask of address 511.
TEST_F(LoadFileOffline, Platform6MaskPackSkipsItsFirstThirtyBytes) {
    auto device = offlineSensor(216);  // platform 6
    setFile.setSensor(device.get());
    QByteArray masks(542, '\0');
    for (int k = 0; k < 30; ++k) masks[k] = static_cast<char>(0x77);
    masks[30] = 0x11;
    masks[541] = 0x22;
    setfile::SetFileImage image;
    image.partByte = 216;
    image.addPack(10, QByteArray(512, '\x09'));
    image.addPack(15, masks);
    writeFile(path("p6.set"), setfile::SetFileWriter::encode(image));
    setFile.setFileName(path("p6.set"));

    setFile.LoadFile(voLoadMask);
    EXPECT_EQ(device->AdressLevel()->Mask(0, voEEPROM), 0x11);
    EXPECT_EQ(device->AdressLevel()->Mask(511, voEEPROM), 0x22);
    // Address 512 lies beyond the 512 mask bytes and keeps mask 0.
    EXPECT_EQ(device->AdressLevel()->Mask(512, voEEPROM), 0);
    setFile.setSensor(nullptr);
}

// The device's byte at kWarningAdr differs from the file's, so the first load raises one warning.
// The second load finds the copied byte and raises none.
TEST_F(LoadFileOffline, LoadAllTwiceKeepsEveryLockTwice) {
    auto device = offlineSensor(fixture::kPart7, kSize);
    setBytes(*device, voEEPROM, kLockAdr, {fixture::eeprom7(kLockAdr)});
    setBytes(*device, voEEPROM, kWarningAdr, {deviceValue(kWarningAdr)});
    setFile.setSensor(device.get());
    writeFile(path("twice.set"), platform7File());
    setFile.setFileName(path("twice.set"));
    setFile.LoadFile(voLoadAll);
    EXPECT_EQ(log.warnings, 1);
    // The first load gave the device image the file's byte, so the warnings fit now.
    setFile.LoadFile(voLoadAll);
    EXPECT_EQ(log.warnings, 1);
    // Both lists grow by one entry per load and never merge duplicates, so the second entry also
    // names kLockAdr.
    EXPECT_EQ(setFile.SetFileLocks()->Count(), 2);
    EXPECT_EQ(setFile.SetFileWarnings()->Count(), 2);
    EXPECT_EQ(setFile.SetFileLocks()->Item(2)->Address(), kLockAdr);
    setFile.setSensor(nullptr);
}

TEST_F(LoadFileOffline, ACompletionByteMissingFromTheFileIsNotConnected) {
    auto device = offlineSensor(fixture::kPart7, kSize);
    setFile.setSensor(device.get());
    writeFile(path("masksonly.set"), platform7File(false, true, false, false));
    setFile.setFileName(path("masksonly.set"));
    // A masks-only file has no value pack to supply the part byte that voLoadMaskLock needs, so
    // the load fails with 1100.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadMaskLock), 1100);
    EXPECT_NO_THROW(setFile.LoadFile(voLoadAddMask)) << "no completion, no missing byte";
    setFile.setSensor(nullptr);
}

TEST_F(LoadFileOffline, WithoutSensorTheFirstUseOfTheDeviceImageFails) {
    writeFile(path("nosensor.set"), platform7File());
    setFile.setFileName(path("nosensor.set"));
    // 91 is the missing-object error, raised at the first access to the absent device image.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadAll), 91);
    // voLoadFileLock only reads the lock pack, so it needs no sensor.
    EXPECT_NO_THROW(setFile.LoadFile(voLoadFileLock)) << "nothing reaches the device image";
}

}  // namespace
}  // namespace SETSTORE_NS::test
