/*
 * Tests the lock and warning checks LoadFile runs in voLoadMaskLock mode. run builds a fresh
 * device image and file image for each row, adds the row's conditions to the list under test, and
 * switches the other list off. It then checks for the expected outcome and that the condition
 * lists are left unchanged. From the rows: conditions group into blocks; a lock list fits if any
 * block from 0 to 9 agrees throughout or the list is empty; warnings warn once if any block fails;
 * block 11 gives error 9; and 256 conditions in a block give error 6.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SetFileTestSupport.h"
#include "setstore/format/SetFileWriter.h"

namespace SETSTORE_NS::test {
namespace {

struct Condition {
    // block groups conditions. The check passes when every condition of one accepted block agrees.
    uint8_t block;
    int32_t address;
    // bitMask 0 compares the whole byte, and any other mask compares only the masked bits.
    uint8_t bitMask;
};

// run maps these to VB error numbers: Refused 1303, Error9 9, Error6 6 and NotConnected 1100.
enum class Outcome { Fits, Refused, Warned, Error9, Error6, NotConnected };

// A platform-7 device image of 2 KB and a file image of 4 KB: the condition
// address &HFFE3 names byte &H7E3 of the one and &HFE3 of the other, where
// both keep their part byte.
constexpr int kDeviceSize = 2048;
// A condition address is ANDed with size - 1, so &HFFE3 becomes &H7E3 here and &HFE3 in the file.
// That only works because both sizes are powers of two.
constexpr int kFileSize = 4096;

struct Row {
    const char* what;
    bool warnings;  // the warning check instead of the lock check
    std::vector<Condition> conditions;
    // A value of -1 leaves that image's byte unwritten. The row "a byte the device image lacks"
    // uses this on the device side.
    std::map<int, std::pair<int, int>> bytes;  // address -> device byte, file byte
    Outcome outcome;
    bool ignore = false;
};

// count identical conditions on address &H10 with no bit mask, used to probe the per-block limit
// of 255.
std::vector<Condition> many(int count, uint8_t block) {
    return std::vector<Condition>(static_cast<size_t>(count), Condition{block, 0x10, 0});
}

class FileChecks : public SetFileTestBase {
protected:
    void run(const Row& row) {
        SCOPED_TRACE(row.what);
        // A fresh offline image per row keeps bytes set by earlier rows from leaking in.
        auto device = offlineSensor(fixture::kPart7, kDeviceSize);
        setFile.setSensor(device.get());
        QByteArray values(kFileSize, '\0');
        values[0xFE3] = static_cast<char>(fixture::kPart7);
        // Both images hold the part byte at the wrapped &HFFE3 address, so such conditions agree
        // unless a row overrides one side.
        setBytes(*device, voEEPROM, 0x7E3, {fixture::kPart7});
        for (const auto& [adr, pair] : row.bytes) {
            if (pair.first >= 0)
                setBytes(*device, voEEPROM, adr & (kDeviceSize - 1),
                         {static_cast<uint8_t>(pair.first)});
            if (pair.second >= 0) values[adr & (kFileSize - 1)] = static_cast<char>(pair.second);
        }
        setfile::SetFileImage image;
        image.partByte = fixture::kPart7;
        image.addPack(11, values);
        writeFile(path("checks.set"), setfile::SetFileWriter::encode(image));
        setFile.setFileName(path("checks.set"));

        auto locks = std::make_shared<voSetFileLocks>();
        auto warnings = std::make_shared<voSetFileWarnings>();
        for (const Condition& c : row.conditions) {
            if (row.warnings)
                warnings->Add(c.block, c.address, c.bitMask);
            else
                locks->Add(c.block, c.address, c.bitMask);
        }
        setFile.setSetFileLocks(locks);
        setFile.setSetFileWarnings(warnings);
        // The ignore flag goes only to the list under test, so the other list stays in its
        // switched-off state.
        setFile.setIgnoreFileLock(row.ignore && !row.warnings);
        setFile.setIgnoreFileWarning(row.ignore && row.warnings);
        // Clears the log so the warning count belongs to this row alone.
        log.clear();

        // Completion and checks, nothing copied; only the check under test.
        const auto call = [&] {
            // The mode flags turn off whichever check is not under test, so one list alone decides
            // the outcome.
            setFile.LoadFile(voLoadMaskLock, row.warnings ? voIgnoreFileLock : voUseFileLock,
                             row.warnings ? voUseFileWarning : voIgnoreFileWarning);
        };
        switch (row.outcome) {
            case Outcome::Fits:
                EXPECT_NO_THROW(call());
                EXPECT_EQ(log.warnings, 0);
                break;
            case Outcome::Warned:
                EXPECT_NO_THROW(call());
                EXPECT_EQ(log.warnings, 1);
                break;
            case Outcome::Refused:
                EXPECT_VB_ERROR(call(), 1303);
                break;
            case Outcome::Error9:
                EXPECT_VB_ERROR(call(), 9);
                break;
            case Outcome::Error6:
                EXPECT_VB_ERROR(call(), 6);
                break;
            case Outcome::NotConnected:
                EXPECT_VB_ERROR(call(), 1100);
                break;
        }
        // After the load, the two lists together must still hold exactly the row's conditions.
        EXPECT_EQ(locks->Count() + warnings->Count(), static_cast<int>(row.conditions.size()))
            << "a check changes no list";
        setFile.setSensor(nullptr);
    }
};

TEST_F(FileChecks, BlocksDecideWhetherAFileFits) {
    // Bit mask example: &H35 and &HA5 share the low nibble 5, so mask &H0F agrees. &HA4 has nibble
    // 4 and fails, and mask 0 compares the full bytes, which differ. An empty warning list still
    // warns.
    const std::vector<Row> rows{
        {"block 0 fails, block 1 agrees",
         false,
         {{0, 0x10, 0}, {0, 0x11, 0}, {1, 0x12, 0}},
         {{0x10, {1, 1}}, {0x11, {1, 2}}, {0x12, {5, 5}}},
         Outcome::Fits},
        {"only block 0, one condition fails",
         false,
         {{0, 0x10, 0}, {0, 0x11, 0}},
         {{0x10, {1, 1}}, {0x11, {1, 2}}},
         Outcome::Refused},
        {"only block 10, agreeing", false, {{10, 0x10, 0}}, {{0x10, {1, 1}}}, Outcome::Refused},
        {"block 9 agrees", false, {{9, 0x10, 0}}, {{0x10, {1, 1}}}, Outcome::Fits},
        {"empty lock list", false, {}, {}, Outcome::Fits},
        {"empty warning list", true, {}, {}, Outcome::Warned},
        {"bit mask &H0F, &H35 and &HA5",
         false,
         {{0, 0x10, 0x0F}},
         {{0x10, {0x35, 0xA5}}},
         Outcome::Fits},
        {"bit mask &H0F, &H35 and &HA4",
         false,
         {{0, 0x10, 0x0F}},
         {{0x10, {0x35, 0xA4}}},
         Outcome::Refused},
        {"bit mask 0, &H35 and &HA5",
         false,
         {{0, 0x10, 0}},
         {{0x10, {0x35, 0xA5}}},
         Outcome::Refused},
        {"&HFFE3 counts from the top of each image", false, {{0, 0xFFE3, 0}}, {}, Outcome::Fits},
        {"&HFFE3 with another device part",
         false,
         {{0, 0xFFE3, 0}},
         {{0x7E3, {fixture::kPart7 + 1, -1}}},
         Outcome::Refused},
        {"warning &HFFE3 with another device part",
         true,
         {{0, 0xFFE3, 0}},
         {{0x7E3, {fixture::kPart7 + 1, -1}}},
         Outcome::Warned},
        {"warnings in two failing blocks warn once",
         true,
         {{0, 0x10, 0}, {1, 0x10, 0}},
         {{0x10, {1, 2}}},
         Outcome::Warned},
        {"warnings that fit", true, {{3, 0x10, 0}}, {{0x10, {7, 7}}}, Outcome::Fits},
        {"block 11", false, {{11, 0x10, 0}}, {{0x10, {1, 1}}}, Outcome::Error9},
        {"block 11 among warnings",
         true,
         {{0, 0x10, 0}, {11, 0x10, 0}},
         {{0x10, {1, 1}}},
         Outcome::Error9},
        {"255 conditions in one block", false, many(255, 0), {{0x10, {1, 1}}}, Outcome::Fits},
        {"256 conditions in one block", false, many(256, 0), {{0x10, {1, 1}}}, Outcome::Error6},
        {"256 conditions in block 10", true, many(256, 10), {{0x10, {1, 1}}}, Outcome::Error6},
        {"a byte the device image lacks",
         false,
         {{0, 0x20, 0}},
         {{0x20, {-1, 1}}},
         Outcome::NotConnected},
        {"ignored: no byte is fetched",
         false,
         {{0, 0x20, 0}},
         {{0x20, {-1, 1}}},
         Outcome::Fits,
         true},
        {"ignored warnings raise nothing",
         true,
         {{0, 0x10, 0}},
         {{0x10, {1, 2}}},
         Outcome::Fits,
         true},
    };
    for (const Row& row : rows) run(row);
}

TEST_F(FileChecks, Platform5ComparesRamBytesOfBothImages) {
    auto device = offlineSensor(fixture::kPart5);
    setBytes(*device, voRAM, 300, {0x42});
    setFile.setSensor(device.get());
    // A platform-5 file carries RAM in pack 1, and ram[65] holds the part byte.
    QByteArray ram(240, '\0');
    ram[65] = static_cast<char>(fixture::kPart5);
    ram[156] = 0x42;  // RAM 300
    setfile::SetFileImage image;
    image.partByte = fixture::kPart5;
    image.addPack(1, ram);
    // Pack 13 carries the condition described in the comment, read from RAM of both images.
    image.addPack(13, QByteArray::fromHex("0100002c0100"));  // block 0, address 300
    writeFile(path("p5.set"), setfile::SetFileWriter::encode(image));
    setFile.setFileName(path("p5.set"));
    EXPECT_NO_THROW(setFile.LoadFile(voLoadMaskLock, voUseFileLock, voIgnoreFileWarning));

    setBytes(*device, voRAM, 300, {0x43});
    // The device's RAM 300 now differs from the file's &H42, so the lock fails with 1303.
    EXPECT_VB_ERROR(setFile.LoadFile(voLoadMaskLock, voUseFileLock, voIgnoreFileWarning), 1303);
    setFile.setSensor(nullptr);
}

}  // namespace
}  // namespace SETSTORE_NS::test
