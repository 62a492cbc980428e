// A unit that goes away in the middle of an EEPROM write, after the unlock:
// the link knows the unit is left unlocked, and the next exchange with it
// locks it before anything else, in both protocols.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PtyTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

class LeftUnlockedPty : public PtyLink, public ::testing::WithParamInterface<emu::Protocol> {
protected:
    void SetUp() override {
        PtyLink::SetUp();
        start(8, 8192, GetParam());
        image->ReadFromSensor(300, 4, voEEPROM, voReadFromSensor);
        image->setValue(300, 4, voEEPROM, false, 0, voLSByteAtHighAdress, 0x01020304);
    }

    // The write goes out and the unit goes away once it has the write
    // request: what follows the unlock finds no unit.
    void writeUntilTheUnitGoes() {
        device->frameLog().clear();
        clock().onYield = [this] {
            const auto r = requests();
            if (device->isPlugged() &&
                std::find(r.begin(), r.end(), "write EEPROM 300 x4") != r.end())
                device->unplug();
        };
        EXPECT_THROW(image->WriteToSensor(300, 4, voEEPROM, voAutoWriteToSensor), VbError);
        clock().onYield = nullptr;
        ASSERT_FALSE(device->isPlugged());
        ASSERT_FALSE(device->eepromLocked()) << device->frameLog().dump();
    }
};

TEST_P(LeftUnlockedPty, TheNextExchangeLocksTheUnitFirstAndSilently) {
    writeUntilTheUnitGoes();
    EXPECT_TRUE(sensor->EEPROMLeftUnlocked());

    device->plugBack();
    device->frameLog().clear();
    actions.clear();
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    const auto r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), "command LockEEPROM");
    EXPECT_EQ(r.back(), "read EEPROM 0 x4");
    EXPECT_EQ(std::count(r.begin(), r.end(), "command LockEEPROM"), 1);
    EXPECT_TRUE(device->eepromLocked());
    EXPECT_FALSE(sensor->EEPROMLeftUnlocked());
    EXPECT_THAT(actions, ::testing::Not(::testing::Contains("Locking EEPROM")));

    // Locked once: the exchanges after it send no lock.
    device->frameLog().clear();
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    EXPECT_THAT(requests(), ::testing::ElementsAre("read EEPROM 0 x4"));
    expectPortAfterTransfer();
}

TEST_P(LeftUnlockedPty, AWriteLocksTheUnitBeforeItUnlocksItAgain) {
    writeUntilTheUnitGoes();
    device->plugBack();
    device->frameLog().clear();
    // A value of its own: the unit may or may not have acknowledged the
    // first write before it went, so the first value may need no writing.
    image->setValue(300, 4, voEEPROM, false, 0, voLSByteAtHighAdress, 0x05060708);
    image->WriteToSensor(300, 4, voEEPROM, voAutoWriteToSensor);
    const auto r = requests();
    ASSERT_GE(r.size(), 2u) << device->frameLog().dump();
    EXPECT_EQ(r[0], "command LockEEPROM");
    EXPECT_EQ(r[1], "command UnlockEEPROM");
    EXPECT_EQ(r.back(), "command LockEEPROM");
    EXPECT_EQ(device->eeprom(300, 4), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_TRUE(device->eepromLocked());
    EXPECT_FALSE(sensor->EEPROMLeftUnlocked());
}

TEST_P(LeftUnlockedPty, AUnitThatNeverComesBackStaysLeftUnlocked) {
    writeUntilTheUnitGoes();
    EXPECT_THROW(image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor), VbError);
    EXPECT_TRUE(sensor->EEPROMLeftUnlocked());
    // Another unit on the same port was never unlocked.
    EXPECT_FALSE(leftUnlocked(sensor->ComPort(), 5, 0, 0));

    // The lock the failed read could not send goes out once the unit is back.
    device->plugBack();
    device->frameLog().clear();
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    ASSERT_FALSE(requests().empty());
    EXPECT_EQ(requests().front(), "command LockEEPROM");
    EXPECT_TRUE(device->eepromLocked());
}

// A connection object of its own (as each identification and file sending
// makes) knows nothing of the unit yet: the lock goes out as the unlock did,
// first and once, without reading the unit's part byte for it.
TEST_P(LeftUnlockedPty, AFreshConnectionObjectLocksTheUnitToo) {
    writeUntilTheUnitGoes();
    device->plugBack();
    device->frameLog().clear();
    ISensMem fresh;
    fresh.Connect(1, -1);
    auto freshImage = fresh.AdressLevel();
    freshImage->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    const auto r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(std::count(r.begin(), r.end(), "command LockEEPROM"), 1);
    EXPECT_EQ(r.front(), "command LockEEPROM");
    EXPECT_EQ(r.back(), "read EEPROM 0 x4");
    EXPECT_TRUE(device->eepromLocked());
    EXPECT_FALSE(fresh.EEPROMLeftUnlocked());
    fresh.ClosePort(1);
}

// A unit that refuses EEPROM commands (its guards are not the program's):
// its unlock unlocked nothing, so nothing is recorded and no lock follows,
// and the next exchange goes out as it is.
class RefusingUnitPty : public PtyLink, public ::testing::WithParamInterface<emu::Protocol> {
protected:
    void SetUp() override {
        PtyLink::SetUp();
        start(8, 8192, GetParam(), [](emu::DeviceProfile& p) {
            p.guards.lockEeprom = p.guards.unlockEeprom = 0x11;
            p.confirmations.lockEeprom = p.confirmations.unlockEeprom = 0x11;
        });
        image->ReadFromSensor(300, 4, voEEPROM, voReadFromSensor);
    }
};

TEST_P(RefusingUnitPty, ARefusedUnlockIsNotRecordedAndNoLockFollowsIt) {
    image->setValue(300, 4, voEEPROM, false, 0, voLSByteAtHighAdress, 0x01020304);
    device->frameLog().clear();
    EXPECT_THROW(image->WriteToSensor(300, 4, voEEPROM, voAutoWriteToSensor), VbError);
    const auto r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_THAT(r, ::testing::Each(::testing::StartsWith("command UnlockEEPROM")))
        << device->frameLog().dump();
    EXPECT_FALSE(sensor->EEPROMLeftUnlocked());

    device->frameLog().clear();
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    EXPECT_THAT(requests(), ::testing::ElementsAre("read EEPROM 0 x4"));
}

// Recorded as left unlocked all the same (its unlock's answer was lost, or
// an earlier run recorded it): its refusal of the lock ends the record, and
// the exchange that asked for the lock goes on.
TEST_P(RefusingUnitPty, AUnitThatRefusesTheLockIsForgottenAndTheReadGoesOn) {
    recordLeftUnlocked({1, -1, 0, 0, {GetParam() == emu::Protocol::Modbus, 2, 0xA8}});
    ASSERT_TRUE(sensor->EEPROMLeftUnlocked());
    device->frameLog().clear();
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    const auto r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().rfind("command LockEEPROM", 0), 0u) << r.front();
    EXPECT_EQ(r.back(), "read EEPROM 0 x4");
    EXPECT_FALSE(sensor->EEPROMLeftUnlocked());
}

std::string protocolName(const ::testing::TestParamInfo<emu::Protocol>& info) {
    return info.param == emu::Protocol::Modbus ? "Modbus" : "VoBus";
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, LeftUnlockedPty,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

INSTANTIATE_TEST_SUITE_P(BothProtocols, RefusingUnitPty,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
}  // namespace MEMLINK_NS::test
