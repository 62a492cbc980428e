/*
 * Drives the link code against an emulated device reached through a pseudo-terminal, using the
 * PtyLink fixture to start a platform, seed device memory and inspect the frames the device
 * received. Each test runs a read or write through the sensor's address image. It then checks the
 * image or the device memory, the exact request sequence or the error number, and ends with
 * expectPortAfterTransfer, which on the legacy build first closes the port. Injected faults and
 * the line clock's onYield hook make the device mismatch, stay silent, vanish or be cancelled in
 * the middle of an exchange.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "DeviceIdentity.h"
#include "PtyTestSupport.h"
#include "VoBusDeviceFrames.h"

using ::testing::ElementsAre;

namespace MEMLINK_NS::test {
namespace {

TEST_F(PtyLink, WholeEepromReadIsByteExactInTheFramesOfItsAddressClass) {
    // Platforms 7 and 8 both use the long address form, so the same expected frame list is built
    // for each; start() replaces the whole line, sensor and image on every pass.
    for (int platform : {7, 8}) {
        SCOPED_TRACE(platform);
        start(platform);
        const std::vector<uint8_t> expected = randomEeprom(8192);
        // A start and count of zero ask for the whole EEPROM, and the call writes both back, which
        // is why count is checked as 8192 afterwards.
        int32_t start = 0;
        int32_t count = 0;
        image->ReadFromSensor(start, count, voEEPROM, voAutoReadFromSensor);
        EXPECT_EQ(count, 8192);
        int mismatches = 0;
        for (int a = 0; a < 8192; ++a) {
            const clsAdress* cell = image->Cell(a, voEEPROM);
            // A missing cell, a cell without a program value and a wrong byte each count as one
            // mismatch.
            if (!cell || !cell->blnGotValueP || cell->bteValueP != expected[static_cast<size_t>(a)])
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);

        // The part byte (once: the read for the platform is the read of
        // that byte), the size code (the image keeps it at 65513), then
        // six-byte blocks in the long EEPROM form.
        using emu::vobus::AddressLayout;
        using emu::vobus::Memory;
        std::vector<std::vector<uint8_t>> want{
            emu::vobus::readRequest(Memory::Ram, 65, 1, AddressLayout::Long),
            emu::vobus::readRequest(Memory::Eeprom, 65513, 1, AddressLayout::Long)};
        // The size code is in the image already at its place (8169), so the
        // automatic read passes over it.
        const int code = emu::eepromSizeCodeAddress(8192);
        for (int a = 0; a < 8192;) {
            if (a == code) {
                ++a;
                continue;
            }
            // A block grows to at most six bytes and stops before the end and before the size
            // code. For example, the block at 8166 stops at x3, 8169 is skipped, 8170 opens a new
            // block, and the last block is 8188 x4.
            int n = 1;
            while (n < 6 && a + n < 8192 && a + n != code) ++n;
            want.push_back(emu::vobus::readRequest(Memory::Eeprom, a, n, AddressLayout::Long));
            a += n;
        }
        // receivedInOrder passes over a frame that repeats its predecessor, so a timing retry on a
        // busy machine does not fail the comparison.
        EXPECT_TRUE(receivedInOrder(want));
        expectPortAfterTransfer();
    }
}

TEST_F(PtyLink, RamOfAShortAddressPlatformTravelsInNineBits) {
    // Platform 5 uses the short address form, unlike the long-address platforms 7 and 8.
    start(5);
    std::vector<uint8_t> ram(100);
    for (size_t i = 0; i < ram.size(); ++i) ram[i] = static_cast<uint8_t>(3 * i + 1);
    device->setRam(230, ram);
    image->ReadFromSensor(230, 100, voRAM, voReadFromSensor);
    for (int a = 230; a < 330; ++a) {
        EXPECT_EQ(image->Value(a, 1), ram[static_cast<size_t>(a - 230)]) << a;
    }
    const auto frames = received();
    // 100 bytes in blocks of six make 17 requests (16 full blocks and one of four), preceded by
    // the part byte frame.
    ASSERT_EQ(frames.size(), 1u + 17u);
    EXPECT_EQ(frames[0], (std::vector<uint8_t>{0x81, 0x41, 0xC2}));
    EXPECT_EQ(frames[1], emu::vobus::readRequest(emu::vobus::Memory::Ram, 230, 6,
                                                 emu::vobus::AddressLayout::Short));
    // Frame 5 carries 230 + 4 × 6 = 254..259 and frame 6 carries 260..265; only the first starts
    // below 256, and its first byte shows that.
    EXPECT_EQ(frames[5][0], 0x86) << "254..259 starts below 256";
    EXPECT_EQ(frames[6][0], 0xC6) << "from RAM 256 the ninth address bit travels as 0x40";
    expectPortAfterTransfer();
}

TEST_F(PtyLink, WriteSendsOnlyTheChangedBlocksWithUnlockVerifyAndLock) {
    start(8);
    randomEeprom(8192);
    // The first 64 bytes are read so the image holds device values to compare program values
    // against; clearing the log leaves only the write traffic to check.
    image->ReadFromSensor(0, 64, voEEPROM, voAutoReadFromSensor);
    device->frameLog().clear();
    auto set = [&](int32_t adr, int v) {
        image->setValue(adr, 1, voEEPROM, false, 0, voLSByteAtHighAdress, v);
    };
    set(5, image->Value(5, 1, voEEPROM) ^ 0xFF);
    set(6, image->Value(6, 1, voEEPROM) ^ 0xFF);
    set(15, image->Value(15, 1, voEEPROM) ^ 0x0F);
    set(16, image->Value(16, 1, voEEPROM) ^ 0x0F);
    set(40, 0x42);
    // Bytes 5 and 6 change together and go out as one two-byte block, while 15 and 16 go out
    // separately because a block is cut where 16 starts. Each block is read back right after its
    // write, and all of it sits between one unlock and one lock.
    image->WriteToSensor(0, 64, voEEPROM, voAutoWriteToSensor);
    EXPECT_THAT(requests(),
                ElementsAre("command UnlockEEPROM", "write EEPROM 5 x2", "read EEPROM 5 x2",
                            "write EEPROM 15 x1", "read EEPROM 15 x1", "write EEPROM 16 x1",
                            "read EEPROM 16 x1", "write EEPROM 40 x1", "read EEPROM 40 x1",
                            "command LockEEPROM"));
    // After the write, every byte of the range on the device matches the image, whether it was
    // changed or not.
    for (int a = 0; a < 64; ++a) {
        EXPECT_EQ(device->eeprom(a), image->Value(a, 1, voEEPROM)) << a;
    }
    EXPECT_TRUE(device->eepromLocked());
    expectPortAfterTransfer();
}

TEST_F(PtyLink, VerifyMismatchIsRewrittenOnceThenFails) {
    start(7);
    image->setValue(100, 4, voEEPROM, false, 0, voLSByteAtHighAdress, 0x01020304);
    // With one injected mismatch, the write is retried after a fresh unlock and succeeds, so two
    // unlock commands reach the device.
    device->injectFault({emu::FaultKind::VerifyMismatch});
    image->WriteToSensor(100, 4, voEEPROM, voAutoWriteToSensor);
    EXPECT_EQ(device->eeprom(100, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(device->commandCount(emu::DeviceCommand::UnlockEeprom), 2);

    image->setValue(100, 4, voEEPROM, false, 0, voLSByteAtHighAdress, 0x05060708);
    // Three mismatches exhaust the retry; the write fails with 1206, yet the EEPROM ends locked.
    device->injectFault({emu::FaultKind::VerifyMismatch}, 3);
    EXPECT_VB_ERROR(image->WriteToSensor(100, 4, voEEPROM, voAutoWriteToSensor), 1206);
    EXPECT_TRUE(device->eepromLocked());
    expectPortAfterTransfer();
}

TEST_F(PtyLink, GiveUpErrorsByPrecedenceOverTheLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<emu::FaultKind, int>> faults;
        int expected;
    };
    // A silent device is written to: a read would wait 0.8 s in its late passes.
    const Case cases[] = {
        {"wrong ready once",
         {{emu::FaultKind::WrongReady, 1}, {emu::FaultKind::BadChecksum, 49}},
         1201},
        {"wrong ack once",
         {{emu::FaultKind::BadChecksum, 49}, {emu::FaultKind::WrongAck, 1}},
         1200},
        {"bad checksums", {{emu::FaultKind::BadChecksum, 50}}, 1202},
        {"silence", {{emu::FaultKind::NoReady, 50}}, 1000},
    };
    // setPart spares the part byte read, so each case is one exchange whose fifty faults are all
    // consumed, as pendingFaults() == 0 confirms.
    start(7);
    image->setPart(false, 184);
    image->setValue(0, 1, voRAM, false, 0, voLSByteAtHighAdress, 9);
    // By the cases, a single wrong ready or wrong ack outranks 49 bad checksums, bad checksums
    // alone give 1202, and only silence gives 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [kind, n] : c.faults) device->injectFault({kind}, n);
        // The silent case writes RAM 0 instead of reading, so it is the device-value flag of byte
        // 0 that must stay unset.
        if (c.expected == 1000) {
            EXPECT_VB_ERROR(image->WriteToSensor(0, 1, voRAM, voWriteToSensor), c.expected);
            EXPECT_FALSE(image->AdressGotValueS(0, voRAM));
        } else {
            EXPECT_VB_ERROR(image->ReadFromSensor(1, 1, voRAM, voReadFromSensor), c.expected);
            EXPECT_FALSE(image->AdressGotValueP(1, voRAM));
        }
        EXPECT_EQ(device->pendingFaults(), 0u);
        expectPortAfterTransfer();
    }
}

TEST_F(PtyLink, CancelFromAQueuedEventEndsARunningTransfer) {
    start(8);
    int blocks = 0;
    // onYield runs while the link waits. After more than 40 logged frames it posts one Cancel
    // through the event queue, and blocks++ keeps that to a single post.
    clock().onYield = [&] {
        if (device->frameLog().size() > 40 && blocks++ == 0) {
            QTimer::singleShot(0, sensor.get(), [this] { sensor->Cancel(); });
        }
    };
    // Count zero reads the whole EEPROM, which is long enough for the queued cancel to land
    // mid-transfer and end it with 32755.
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 0, voEEPROM, voAutoReadFromSensor), 32755);
    EXPECT_FALSE(gCancel);
    expectPortAfterTransfer();
    clock().onYield = nullptr;
    // A plain read after the hook is removed shows that the cancelled transfer left the link
    // usable.
    image->ReadFromSensor(0, 6, voEEPROM, voReadFromSensor);
}

TEST_F(PtyLink, DeviceThatDisappearsEndsTheTransferAndComesBack) {
    start(8);
    const std::vector<uint8_t> expected = randomEeprom(8192);
    int yieldsAfter = 0;
    clock().onYield = [&] {
        // In the middle of an exchange: the port is open and waits.
        if (device->isPlugged() && device->frameLog().size() > 100 && com1().PortOpen())
            device->unplug();
        // yieldsAfter counts the waits after the unplug, bounding how long the link takes to
        // notice.
        if (!device->isPlugged()) ++yieldsAfter;
    };
    try {
        image->ReadFromSensor(0, 0, voEEPROM, voAutoReadFromSensor);
        ADD_FAILURE() << "the read went on without the device";
    } catch (const VbError& e) {
        // 8020 is the number this scenario must end in; the error text is printed if it differs.
        EXPECT_EQ(e.number(), 8020) << e.text().toStdString();
    }
    // A waiting exchange notices at its next look, instead of spinning
    // through its passes against a line that answers every wait at once.
    EXPECT_LT(yieldsAfter, 20);
    EXPECT_FALSE(gCancel);
    EXPECT_FALSE(com1().PortOpen()) << "both builds: a port whose device is gone is closed";

    clock().onYield = nullptr;
    // After plugBack and a fresh log, the next read reopens the line and must return the same
    // seeded bytes.
    device->plugBack();
    device->frameLog().clear();
    image->ReadFromSensor(0, 60, voEEPROM, voReadFromSensor);
    for (int a = 0; a < 60; ++a) EXPECT_EQ(image->Value(a, 1, voEEPROM), expected[a]) << a;
    expectPortAfterTransfer();
}

}  // namespace
}  // namespace MEMLINK_NS::test
