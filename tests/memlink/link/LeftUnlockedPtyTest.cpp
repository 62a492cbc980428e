// A unit that goes away in the middle of an EEPROM write, after the unlock:
// the link records the unit by its part byte and serial number as the image
// holds them. Nothing it sends by itself locks the unit; LockIfLeftUnlocked
// reads who answers and locks that unit only, in the protocol in force.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PtyTestSupport.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS::test {
namespace {

class LeftUnlockedPty : public PtyLink, public ::testing::WithParamInterface<emu::Protocol> {
protected:
    void SetUp() override {
        PtyLink::SetUp();
        start(8, 8192, GetParam());
        // The unit as a window knows it: its serial number read.
        unit = UnitIdentity{image->Part(true), sensor->SerialNumber(true)};
        ASSERT_TRUE(unit.serial);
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

    UnitIdentity unit;
};

TEST_P(LeftUnlockedPty, TheRecordNamesTheUnitAndNoExchangeLocksItByItself) {
    writeUntilTheUnitGoes();
    EXPECT_EQ(sensor->EEPROMUnlockState(), UnlockedUnits::State::Unlocked);
    ASSERT_TRUE(UnlockedUnits::recordOf(unit));

    device->plugBack();
    device->frameLog().clear();
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    EXPECT_THAT(requests(), ::testing::ElementsAre("read EEPROM 0 x4"));
    EXPECT_FALSE(device->eepromLocked());
    expectPortAfterTransfer();
}

TEST_P(LeftUnlockedPty, LockIfLeftUnlockedReadsWhoAnswersAndLocksItSilently) {
    writeUntilTheUnitGoes();
    device->plugBack();
    device->frameLog().clear();
    actions.clear();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::Locked);
    const auto r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().rfind("command LockEEPROM", 0), 0u) << r.back();
    EXPECT_EQ(std::count_if(r.begin(), r.end(),
                            [](const std::string& q) { return q.rfind("command", 0) == 0; }),
              1);
    EXPECT_TRUE(device->eepromLocked());
    EXPECT_FALSE(sensor->EEPROMLeftUnlocked());
    EXPECT_THAT(actions, ::testing::Not(::testing::Contains("Locking EEPROM")));

    device->frameLog().clear();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::NothingToLock);
    EXPECT_TRUE(requests().empty()) << "locked once";
}

TEST_P(LeftUnlockedPty, AUnitThatNeverComesBackStaysRecorded) {
    writeUntilTheUnitGoes();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::Away);
    EXPECT_TRUE(sensor->EEPROMLeftUnlocked());
    // Another unit on the same port was never unlocked.
    ISensMem other;
    other.Connect(1, 5);
    EXPECT_FALSE(other.EEPROMLeftUnlocked());

    device->plugBack();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::Locked);
    EXPECT_TRUE(device->eepromLocked());
}

// A connection object of its own (as a library user makes for each job)
// knows nothing of the unit yet: it reads who answers, and the record names
// that unit.
TEST_P(LeftUnlockedPty, AFreshConnectionObjectLocksTheUnitToo) {
    writeUntilTheUnitGoes();
    device->plugBack();
    ISensMem fresh;
    fresh.Connect(1, -1);
    EXPECT_EQ(fresh.LockIfLeftUnlocked(), UnlockedUnits::Relock::Locked);
    EXPECT_TRUE(device->eepromLocked());
    EXPECT_FALSE(UnlockedUnits::recordOf(unit));
    fresh.ClosePort(1);
}

// The record's unit has another serial number than the unit on the line
// (the cable was moved, or another run left a unit of the same kind
// unlocked): nothing but the identity reads goes to it.
TEST_P(LeftUnlockedPty, AnotherUnitOnTheLineGetsNoLock) {
    writeUntilTheUnitGoes();
    device->plugBack();
    const std::vector<uint8_t> serial = device->eeprom(8166, 3);
    device->setEeprom(8166, {static_cast<uint8_t>(serial[0] ^ 0x5A), serial[1], serial[2]});
    device->frameLog().clear();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::NothingToLock);
    const auto r = requests();
    EXPECT_EQ(std::count_if(r.begin(), r.end(),
                            [](const std::string& q) { return q.rfind("command", 0) == 0; }),
              0);
    EXPECT_FALSE(device->eepromLocked());
    EXPECT_TRUE(UnlockedUnits::recordOf(unit));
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
// an earlier run recorded it): its refusal of the lock keeps the record, as
// a unit that refuses the lock, and nothing else goes to it for it.
TEST_P(RefusingUnitPty, AUnitThatRefusesTheLockIsRecordedAsRefusingIt) {
    const UnitIdentity unit{image->Part(true), sensor->SerialNumber(true)};
    UnlockedUnits::restore({unit, currentPlace(), true, false, false, true});
    ASSERT_TRUE(sensor->EEPROMLeftUnlocked());
    device->frameLog().clear();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::Refused);
    const auto r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().rfind("command LockEEPROM", 0), 0u) << r.back();
    EXPECT_EQ(sensor->EEPROMUnlockState(), UnlockedUnits::State::RefusesLock);

    device->frameLog().clear();
    EXPECT_EQ(sensor->LockIfLeftUnlocked(), UnlockedUnits::Relock::NothingToLock);
    image->ReadFromSensor(0, 4, voEEPROM, voReadFromSensor);
    EXPECT_THAT(requests(), ::testing::ElementsAre("read EEPROM 0 x4"));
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
