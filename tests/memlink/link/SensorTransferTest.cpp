/*
 * Exercises how the address image plans reads and writes against a virtual-time device, checking
 * the request log, progress percentages, action texts and trace lines. The fixture's ready()
 * connects to a platform and spends the part byte read (and on platforms 7 and 8 the EEPROM size
 * read), then clears every log, so a test sees only the requests it causes. Tests set program
 * values with program(), seed device memory through state() and compare the requests() notes the
 * device recorded. The cases cover block cutting, masked and automatic selection, address folding,
 * word-addressed EEPROM, unlock–verify–lock, forced access, guard bytes and command sets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LinkTestSupport.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace MEMLINK_NS::test {
namespace {

class SensorTransfer : public VirtualDeviceTest {
protected:
    // A connection with the part byte (and, for long-address platforms, the
    // EEPROM size) already in the image, so that the requests of a test are
    // only the ones it makes.
    std::shared_ptr<clsAdressLevel> ready(int platform) {
        plugPlatform(platform);
        sensor = connect();
        image = sensor->AdressLevel();
        // Calling Platform() and EEPROMsize() here spends their requests before the logs are
        // cleared below.
        image->Platform();
        if (platform == 7 || platform == 8) image->EEPROMsize();
        log().clear();
        actions.clear();
        progress.clear();
        traceLines.clear();
        return image;
    }
    void fillEeprom(int32_t adr, std::vector<uint8_t> data) { state().writeEeprom(adr, data); }
    // Sets one byte per value at consecutive addresses without forcing, so nothing is sent until a
    // transfer runs.
    void program(int32_t adr, std::initializer_list<int> values, voMemTypes t = voEEPROM) {
        int32_t a = adr;
        for (int v : values) image->setValue(a++, 1, t, false, 0, voLSByteAtHighAdress, v);
    }

    std::unique_ptr<ISensMem> sensor;
    std::shared_ptr<clsAdressLevel> image;
};

TEST_F(SensorTransfer, ReadCutsMarkedRunsIntoBlocksWithProgress) {
    ready(7);
    // Twelve RAM bytes from 10 go out as two six-byte reads. Progress starts at 0 and adds 100/12
    // per byte, rounded: 8, 17 (16.67), 25 and so on up to 100.
    image->ReadFromSensor(10, 12, voRAM, voReadFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read RAM 10 x6", "read RAM 16 x6"));
    EXPECT_THAT(progress, ElementsAre(0, 8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100));
    EXPECT_THAT(actions, ElementsAre("", "Reading from sensor", ""));

    // Only the bytes without a program value: 12 and 14 are known.
    log().clear();
    image->Clear();
    image->setPart(false, state().part());
    program(12, {1}, voRAM);
    program(14, {1}, voRAM);
    // Bytes 12 and 14 already have program values, so the auto read of 10..14 asks only for 10 x2
    // and 13 x1.
    image->ReadFromSensor(10, 5, voRAM, voAutoReadFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read RAM 10 x2", "read RAM 13 x1"));
    EXPECT_EQ(image->Value(12, 1), 1) << "an auto read leaves known bytes alone";
}

TEST_F(SensorTransfer, ReadOfWordAddressedEepromWidensToWholeWords) {
    ready(6);
    fillEeprom(4, {40, 50, 60, 70});
    program(5, {0});
    program(6, {0});
    program(7, {0});
    // A plain read takes every byte even where program values exist. Value(4, 4) composes 40, 50,
    // 60 and 70 as 0x28323C46, with the lowest address as the highest byte.
    image->ReadFromSensor(4, 4, voEEPROM, voReadFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read EEPROM 4 x4"));
    EXPECT_EQ(image->Value(4, 4, voEEPROM), 0x28323C46);

    log().clear();
    image->setMask(5, voEEPROM, 1);
    // A single masked byte at 5 widens to the two-byte word 4..5.
    image->ReadFromSensor(0, 16, voEEPROM, voReadMaskedAdressesFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read EEPROM 4 x2"));
}

TEST_F(SensorTransfer, MaskedReadTakesOnlyMaskedCellsOfTheRequestedRangeAndType) {
    ready(7);
    image->setMask(20, voRAM, 1);
    image->setMask(21, voRAM, 0xF0);
    image->setMask(22, voEEPROM, 1);  // another memory type
    image->setMask(40, voRAM, 1);     // outside the range
    program(21, {5}, voRAM);
    // Only RAM masks inside 16..25 count, and a mask of 0xF0 counts like 1; the program value at
    // 21 does not matter for a non-auto masked read.
    image->ReadFromSensor(16, 10, voRAM, voReadMaskedAdressesFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read RAM 20 x2"));

    log().clear();
    image->Clear();
    image->setPart(false, state().part());
    image->setMask(20, voRAM, 1);
    image->setMask(21, voRAM, 1);
    program(21, {5}, voRAM);
    // The auto form skips 21 because it has a program value, which leaves 20 x1.
    image->ReadFromSensor(16, 10, voRAM, voAutoReadMaskedAdressesFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read RAM 20 x1"));
}

TEST_F(SensorTransfer, ReadWithNothingMarkedStillReportsItsSteps) {
    plugPlatform(7);
    sensor = connect();
    image = sensor->AdressLevel();
    // Without ready(), the part byte at RAM 65 is still read although nothing is masked, and the
    // actions and the final progress of 100 are still reported.
    image->ReadFromSensor(0, 4, voRAM, voReadMaskedAdressesFromSensor);
    EXPECT_THAT(requests(), ElementsAre("read RAM 65 x1"));
    EXPECT_THAT(actions, ElementsAre("", "Reading from sensor", ""));
    EXPECT_EQ(progress.last(), 100);

    ready(5);
    // Platform 5 refuses a masked EEPROM read with 1103 before sending anything.
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 4, voEEPROM, voReadMaskedAdressesFromSensor), 1103);
    EXPECT_THAT(requests(), ElementsAre());
}

TEST_F(SensorTransfer, CountZeroReadsTheWholeMemoryAndEepromStartsFold) {
    ready(5);
    int32_t start = 100;
    int32_t count = 0;
    // On platform 5, count zero resets start to 0 but finds no RAM size, so nothing is read and
    // progress still ends at 100.
    image->ReadFromSensor(start, count, voRAM);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 0) << "platform 5 has no RAM size";
    EXPECT_THAT(requests(), ElementsAre());
    EXPECT_EQ(progress.last(), 100);

    ready(7);
    start = 65520;
    count = 2;
    // EEPROM addresses fold by the size: 65520 − 7 × 8192 = 8176.
    image->ReadFromSensor(start, count, voEEPROM);
    EXPECT_EQ(start, 8176);
    EXPECT_THAT(requests(), ElementsAre("read EEPROM 8176 x2"));

    // The whole RAM of a long-address device: the block that starts just
    // below 512 still takes the short form and carries on past it.
    ready(7);
    std::vector<uint8_t> ram(1024);
    for (size_t i = 0; i < ram.size(); ++i) ram[i] = static_cast<uint8_t>(i * 3);
    state().writeRam(0, ram);
    start = 0;
    count = 0;
    // The whole-RAM read reports count 1024, and its block 510 x6 crosses 512. Value(511, 3)
    // composes (511·3, 512·3, 513·3) & 0xFF, which is 0xFD, 0x00, 0x03.
    image->ReadFromSensor(start, count, voRAM, voReadFromSensor);
    EXPECT_EQ(count, 1024);
    EXPECT_THAT(requests(), ::testing::Contains("read RAM 510 x6"));
    EXPECT_EQ(image->Value(511, 3, voRAM), 0xFD'00'03);
    EXPECT_EQ(image->Value(1023, 1, voRAM), (1023 * 3) & 0xFF);
}

TEST_F(SensorTransfer, TransfersTheOwnProtocolCannotCarryAreRefusedBeforeSending) {
    ready(5);
    port->clearEvents();
    // Holding registers and flash are refused with 1203; the port events were cleared first, so
    // the empty sent() proves that no byte went out.
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 2, voMBHR, voReadFromSensor), 1203);
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 2, voFLASH, voReadFromSensor), 1203);
    // Nine address bits do not reach RAM 600 on platform 5.
    EXPECT_VB_ERROR(image->ReadFromSensor(600, 2, voRAM, voReadFromSensor), 1203);
    // A write to the same out-of-reach RAM range is refused the same way.
    program(600, {1, 2}, voRAM);
    EXPECT_VB_ERROR(image->WriteToSensor(600, 2, voRAM, voWriteToSensor), 1203);
    EXPECT_TRUE(sent().empty());
    EXPECT_THAT(traceLines, ::testing::Contains("Mem type is not supported"));
}

TEST_F(SensorTransfer, WriteCutsAtPagesAndBlockLimits) {
    ready(7);
    program(13, {1, 2, 3, 4, 5, 6, 7, 8}, voRAM);
    // Eight bytes from 13 are cut into 13 x3, 16 x4 and 20 x1. Progress moves by 12.5 per byte,
    // repeats 50 at the block boundary and returns to 0 after 100.
    image->WriteToSensor(13, 8, voRAM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("write RAM 13 x3", "write RAM 16 x4", "write RAM 20 x1"));
    // 16 is looked at twice: it ends the first block and opens the next.
    EXPECT_THAT(progress, ElementsAre(12, 25, 38, 50, 50, 62, 75, 88, 100, 0));
    EXPECT_EQ(state().readRam(13, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The last written byte now has a device value, which keeps the next auto write from sending
    // it again.
    EXPECT_TRUE(image->AdressGotValueS(20, voRAM));

    // Written bytes are not written again by an automatic write.
    log().clear();
    progress.clear();
    // Programming 0..7 leaves 13..20 untouched, so the auto write of that range sends nothing, and
    // 0..7 then goes out as two four-byte blocks.
    program(0, {9, 9, 9, 9, 9, 9, 9, 9}, voRAM);
    image->WriteToSensor(13, 8, voRAM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre());
    progress.clear();
    image->WriteToSensor(0, 8, voRAM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("write RAM 0 x4", "write RAM 4 x4"));
    EXPECT_THAT(progress, ElementsAre(12, 25, 38, 50, 62, 75, 88, 100, 0));
}

TEST_F(SensorTransfer, WriteOptions) {
    ready(7);
    program(0, {1, 2, 3, 4}, voRAM);
    image->WriteToSensor(0, 4, voRAM, voAutoWriteToSensor);
    log().clear();
    // voWriteToSensor resends bytes whose program and device values already agree.
    image->WriteToSensor(0, 4, voRAM, voWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("write RAM 0 x4")) << "all: unchanged bytes too";

    log().clear();
    image->setMask(2, voRAM, 1);
    image->WriteToSensor(0, 4, voRAM, voWriteMaskedAdressesToSensor);
    EXPECT_THAT(requests(), ElementsAre("write RAM 2 x1"));

    log().clear();
    program(1, {7}, voRAM);
    program(2, {7}, voRAM);
    // Bytes 1 and 2 changed, but only 2 is masked, so only 2 goes out.
    image->WriteToSensor(0, 4, voRAM, voAutoWriteMaskedAdressesToSensor);
    EXPECT_THAT(requests(), ElementsAre("write RAM 2 x1")) << "masked and changed";
}

TEST_F(SensorTransfer, EepromWriteUnlocksVerifiesAndLocks) {
    ready(7);
    program(100, {1, 2, 3, 4, 5, 6});
    // The six bytes become 100 x4 and 104 x2, each followed by a verify read, inside one unlock
    // and lock; the action texts follow the same order.
    image->WriteToSensor(100, 6, voEEPROM, voAutoWriteToSensor);
    EXPECT_THAT(requests(),
                ElementsAre("command UnlockEEPROM", "write EEPROM 100 x4", "read EEPROM 100 x4",
                            "write EEPROM 104 x2", "read EEPROM 104 x2", "command LockEEPROM"));
    EXPECT_THAT(actions, ElementsAre("Searching", "Unlocking EEPROM", "Writing to sensor",
                                     "Locking EEPROM", ""));
    EXPECT_EQ(state().readEeprom(100, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(state().eepromLocked());
}

TEST_F(SensorTransfer, OneVerifyMismatchIsRewrittenTwoFailAndTheEepromIsLockedAgain) {
    ready(7);
    program(200, {1, 2, 3, 4});
    faults().push({emu::FaultKind::VerifyMismatch});
    image->WriteToSensor(200, 4, voEEPROM, voAutoWriteToSensor);
    // The first mismatch leads to a one-byte write, then a fresh unlock and a full rewrite of the
    // block, which verifies.
    EXPECT_THAT(requests(),
                ElementsAre("command UnlockEEPROM", "write EEPROM 200 x4", "read EEPROM 200 x4",
                            "write EEPROM 200 x1", "command UnlockEEPROM", "write EEPROM 200 x4",
                            "read EEPROM 200 x4", "command LockEEPROM"));
    EXPECT_EQ(state().readEeprom(200, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(image->Value(200, 4, voEEPROM), 0x01020304);
    EXPECT_TRUE(state().eepromLocked());

    log().clear();
    program(200, {9, 9, 9, 9});
    // The first write, the single-byte rewrite and the second write.
    faults().push({emu::FaultKind::VerifyMismatch}, 3);
    // With three mismatches the retry is used up. The write fails with 1206, the lock is still the
    // last request and the image keeps its program values.
    EXPECT_VB_ERROR(image->WriteToSensor(200, 4, voEEPROM, voAutoWriteToSensor), 1206);
    EXPECT_EQ(requests().back(), "command LockEEPROM");
    EXPECT_TRUE(state().eepromLocked());
    EXPECT_EQ(traceLines.last(), "Error writing to EEPROM");
    EXPECT_EQ(image->Value(200, 1, voEEPROM), 9) << "the program values are kept";
}

TEST_F(SensorTransfer, FailedEepromWriteLocksBeforeItReports) {
    ready(8);
    program(300, {1, 2});
    // The block write is refused every time; the lock then still goes out.
    faults().push({emu::FaultKind::None});  // unlock
    faults().push({emu::FaultKind::WrongAck}, 50);
    // The first queued fault lets the unlock pass, then fifty wrong acks fail the block write with
    // 1200. The lock still goes out, the action text is emptied and progress drops to 0.
    EXPECT_VB_ERROR(image->WriteToSensor(300, 2, voEEPROM, voAutoWriteToSensor), 1200);
    EXPECT_EQ(requests().front(), "command UnlockEEPROM");
    EXPECT_EQ(requests().back(), "command LockEEPROM");
    EXPECT_TRUE(state().eepromLocked());
    EXPECT_EQ(actions.last(), "");
    EXPECT_EQ(progress.last(), 0);
}

TEST_F(SensorTransfer, WordAddressedEepromWriteWidensAndNeedsTheWholeWord) {
    ready(6);
    program(4, {0x44, 0x55});
    // The first write stores 4..5, so after 5 changes, the auto write sends the whole word 4 x2.
    // It is framed by the RAM 230 write, the unlock, the verify, the lock and EEPROMtoRAM.
    image->WriteToSensor(4, 2, voEEPROM, voWriteToSensor);
    log().clear();
    program(5, {0x66});
    image->WriteToSensor(0, 8, voEEPROM, voAutoWriteToSensor);
    // Platform 6 takes its unlock only after RAM 230 is set.
    EXPECT_THAT(requests(),
                ElementsAre("write RAM 230 x1", "command UnlockEEPROM", "write EEPROM 4 x2",
                            "read EEPROM 4 x2", "command LockEEPROM", "command EEPROMtoRAM"));
    EXPECT_EQ(state().readEeprom(4, 2), (std::vector<uint8_t>{0x44, 0x66}));

    log().clear();
    program(9, {1});
    // Only byte 9 of the word 8..9 has a program value; the write fails with 1102 after the
    // unlock, and the lock still follows.
    EXPECT_VB_ERROR(image->WriteToSensor(8, 2, voEEPROM, voAutoWriteToSensor), 1102);
    EXPECT_THAT(requests(),
                ElementsAre("write RAM 230 x1", "command UnlockEEPROM", "command LockEEPROM"))
        << "refused before the block went out";
}

TEST_F(SensorTransfer, PlatformCommandsAfterWritesEvenWithoutCandidates) {
    ready(5);
    // With nothing to write, platform 5 still sends RAMtoEEPROM after a RAM write, and platform 6
    // still sends EEPROMtoRAM after an EEPROM write.
    image->WriteToSensor(0, 4, voRAM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("command RAMtoEEPROM"));
    ready(6);
    image->WriteToSensor(0, 4, voEEPROM, voAutoWriteToSensor);
    EXPECT_THAT(requests(), ElementsAre("command EEPROMtoRAM"));
}

TEST_F(SensorTransfer, ValueReadsTheDeviceOnlyWhenItMustOrIsForced) {
    ready(7);
    state().writeRam(300, std::vector<uint8_t>{0x12, 0x34});
    // The first Value reads the device and fills the image; the second is served from the image,
    // so there is one request.
    EXPECT_EQ(image->Value(300, 2), 0x1234);
    EXPECT_EQ(image->Value(300, 2), 0x1234);
    EXPECT_EQ(requests().size(), 1u);
    state().writeRam(300, std::vector<uint8_t>{0x56, 0x78});
    // Forced reads always ask the device, which adds two requests for three in all.
    EXPECT_EQ(image->Value(300, 2, voRAM, true), 0x5678);
    EXPECT_EQ(image->Value(300, 2, voRAM, true), 0x5678);
    EXPECT_EQ(requests().size(), 3u);

    // The read folds an EEPROM address; the composing does not.
    EXPECT_VB_ERROR(image->Value(8192 + 10, 1, voEEPROM), 1102);
    EXPECT_TRUE(image->AdressGotValueP(10, voEEPROM));

    // A forced let writes at once.
    image->setValue(400, 2, voRAM, true, 0, voLSByteAtLowAdress, 0x0A0B);
    EXPECT_EQ(state().readRam(400, 2), (std::vector<uint8_t>{0x0B, 0x0A}));
    EXPECT_TRUE(image->AdressGotValueS(401, voRAM));
}

// The part byte read first to learn the platform is all a forced read of the
// part byte asks for: a fresh connection asks the unit once, and again only
// when forced again.
TEST_F(SensorTransfer, AForcedPartByteReadOnAFreshImageAsksOnce) {
    for (const bool modbus : {false, true}) {
        SCOPED_TRACE(modbus ? "ModBus" : "VoBus");
        if (modbus)
            plugModbus(8);
        else
            plugPlatform(8);
        sensor = connect();
        log().clear();
        // A forced Part asks only once on a fresh connection, because the read that learns the
        // platform is that same request; forcing again asks again.
        EXPECT_EQ(sensor->AdressLevel()->Part(true), state().part());
        EXPECT_EQ(requests().size(), 1u);
        EXPECT_EQ(sensor->AdressLevel()->Part(true), state().part());
        EXPECT_EQ(requests().size(), 2u);
        // A range around it still reads as one block after the part byte.
        sensor = connect();
        log().clear();
        // RAM 64..66 contains the part byte at 65, yet after the part byte read the range still
        // goes out as one block, for two requests in all.
        sensor->AdressLevel()->ReadFromSensor(64, 3, voRAM, voReadFromSensor);
        EXPECT_EQ(requests().size(), 2u);
    }
}

TEST_F(SensorTransfer, GuardBytesArePerUserSettings) {
    // The guard byte comes from user settings and is saved before connecting, so the connection
    // uses it.
    UserSettings::SaveSetting("Device", "GuardUnlockEEPROM", "0x11");
    ready(7);
    program(100, {1});
    // The emulated firmware wants its own guard byte and refuses the unlock.
    EXPECT_VB_ERROR(image->WriteToSensor(100, 1, voEEPROM, voAutoWriteToSensor), 1200);
    const auto frames = sent();
    // The refused unlock is retried in all fifty passes, and each frame carries the configured
    // guard byte.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), bytes({0xB1, 0x11, 0xC2})), 50);
}

TEST_F(SensorTransfer, CommandSetFollowsThePartFamily) {
    struct Case {
        int part;
        uint8_t ramToEepromOperation;
    };
    // Platform 5: families 12 and 28 take the second command set, the others the first.
    const Case cases[] = {{96, 0x99}, {104, 0xA1}, {224, 0x99}, {232, 0xA1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        plug(emu::DeviceProfile::ofPart(static_cast<uint8_t>(c.part)));
        sensor = connect();
        image = sensor->AdressLevel();
        // A one-byte auto write with nothing changed still ends with the RAM-to-EEPROM command,
        // and its first byte shows which command set the part selected.
        image->WriteToSensor(0, 1, voRAM, voAutoWriteToSensor);
        EXPECT_EQ(static_cast<uint8_t>(sent().back()[0]), c.ramToEepromOperation);
        EXPECT_EQ(state().commandCount(emu::DeviceCommand::RamToEeprom), 1) << "the device took it";
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
