/*
 * Drives the memory image against the emulated device over a real pseudo-terminal using the Modbus
 * protocol, and checks the exact frames and the request log that the device sees. The fixture's
 * startModbus starts the link for a chosen platform and the Modbus protocol. Each test works
 * through image, reads the device's side through device, received() or requests(), and checks the
 * port with expectPortAfterTransfer once a transfer is done. When ten faults are injected and none
 * remain pending afterwards, ten attempts ran.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ModbusDeviceFrames.h"
#include "PtyTestSupport.h"

using ::testing::ElementsAre;

namespace MEMLINK_NS::test {
namespace {

class ModbusPty : public PtyLink {
protected:
    // The 8192 matches the 8192 EEPROM bytes that the first test reads and compares.
    void startModbus(int platform = 8) { start(platform, 8192, emu::Protocol::Modbus); }
};

TEST_F(ModbusPty, WholeEepromReadIsByteExactIn32ByteBlocks) {
    startModbus();
    const std::vector<uint8_t> expected = randomEeprom(8192);
    // Reading from address 0 with length 0 and voAutoReadFromSensor reads the whole EEPROM, as the
    // 8192-byte comparison and the frame count below show.
    image->ReadFromSensor(0, 0, voEEPROM, voAutoReadFromSensor);
    int mismatches = 0;
    for (int a = 0; a < 8192; ++a) {
        if (image->Value(a, 1, voEEPROM) != expected[static_cast<size_t>(a)]) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // The part byte once, the size code, then 32-byte blocks (the block
    // holding the size code split around it).
    const auto frames = received();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], emu::modbus::withCrc({0xFE, 0x44, 0x00, 0x41, 0x01}));
    EXPECT_EQ(frames[1], emu::modbus::withCrc({0xFE, 0x46, 0xFF, 0xE9, 0x01}));
    EXPECT_EQ(frames[2], emu::modbus::withCrc({0xFE, 0x46, 0x00, 0x00, 0x20}));
    // 256 blocks of 32 bytes make up the 8192 bytes. Splitting the block around the size code adds
    // one frame, and the two leading frames bring the total to 259.
    EXPECT_EQ(frames.size(), 2u + 256u + 1u);
    expectPortAfterTransfer();
}

TEST_F(ModbusPty, MaskedWriteSendsExactlyTheMaskedBytes) {
    startModbus();
    const std::vector<uint8_t> before = randomEeprom(8192);
    image->ReadFromSensor(0, 64, voEEPROM, voReadFromSensor);
    // Cleared so that requests() lists only the masked write's exchanges, not the read that filled
    // the image.
    device->frameLog().clear();
    std::vector<uint8_t> want(before.begin(), before.begin() + 64);
    for (int a : {3, 4, 5, 17, 40}) {
        image->setMask(a, voEEPROM, 0xFF);
        want[static_cast<size_t>(a)] = static_cast<uint8_t>(a + 100);
        image->setValue(a, 1, voEEPROM, false, 0, voLSByteAtHighAdress, a + 100);
    }
    // Changed but not masked: stays in the image only.
    image->setValue(10, 1, voEEPROM, false, 0, voLSByteAtHighAdress, before[10] ^ 0xFF);
    image->WriteToSensor(0, 64, voEEPROM, voAutoWriteMaskedAdressesToSensor);
    // Masked addresses 3 to 5 are adjacent and go as one three-byte write, while 17 and 40 go
    // alone. Each write is read back, and the whole run sits between an unlock and a lock.
    EXPECT_THAT(requests(),
                ElementsAre("command UnlockEEPROM", "write EEPROM 3 x3", "read EEPROM 3 x3",
                            "write EEPROM 17 x1", "read EEPROM 17 x1", "write EEPROM 40 x1",
                            "read EEPROM 40 x1", "command LockEEPROM"));
    // Address 10 keeps its device value because it was never masked.
    EXPECT_EQ(device->eeprom(0, 64), want);
    EXPECT_TRUE(device->eepromLocked());
    expectPortAfterTransfer();
}

TEST_F(ModbusPty, FaultsEndInTheirErrorsAfterTenAttempts) {
    startModbus();
    image->setPart(false, 160);
    // Ten faults, one for each attempt. A pending count of zero afterwards shows that all ten
    // attempts ran.
    device->injectFault({emu::FaultKind::BadChecksum}, 10);
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 4, voRAM, voReadFromSensor), 1202);
    EXPECT_EQ(device->pendingFaults(), 0u);
    expectPortAfterTransfer();

    image->setValue(0, 1, voRAM, false, 0, voLSByteAtHighAdress, 7);
    device->injectFault({emu::FaultKind::Exception}, 10);
    EXPECT_VB_ERROR(image->WriteToSensor(0, 1, voRAM, voWriteToSensor), 1200);
    EXPECT_EQ(device->pendingFaults(), 0u);
    expectPortAfterTransfer();

    device->injectFault({emu::FaultKind::WrongAck}, 10);
    EXPECT_VB_ERROR(image->Power(false), 1200);
    device->injectFault({emu::FaultKind::NoReply}, 10);
    EXPECT_VB_ERROR(image->Power(false), 1000);
    EXPECT_EQ(device->pendingFaults(), 0u);
    expectPortAfterTransfer();

    image->Power(false);
    // Ten attempts with a wrong acknowledgement, ten with no reply and the final clean call add up
    // to 21.
    EXPECT_EQ(device->commandCount(emu::DeviceCommand::PowerOff), 21)
        << "the device carried out every attempt; only its answers were disturbed";
}

}  // namespace
}  // namespace MEMLINK_NS::test
