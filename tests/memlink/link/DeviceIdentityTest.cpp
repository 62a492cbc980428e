/*
 * Checks how the image derives the device's identity from bytes already stored in it. The platform
 * and flash flag come from the part byte, and the EEPROM size from a code byte. It also checks RAM
 * and EEPROM sizes per platform, the size setter and the processor version. The fixture writes
 * single EEPROM bytes through a helper, and setPart sets the part byte before each step.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// Identity from bytes already in the image: nothing reaches the (offline) line.
class DeviceIdentity : public LinkTestBase {
protected:
    void SetUp() override {
        LinkTestBase::SetUp();
        image = sensor.AdressLevel();
    }
    void eeprom(int32_t adr, int value) {
        image->setValue(adr, 1, voEEPROM, false, 0, voLSByteAtHighAdress, value);
    }

    ISensMem sensor;
    std::shared_ptr<clsAdressLevel> image;
};

constexpr int kUnknown = -1;

TEST_F(DeviceIdentity, PartFamilies) {
    struct Case {
        int part;
        int platform;  // kUnknown: 1205
        bool flash;    // when the part byte is not 255
    };
    const Case cases[] = {
        {96, 5, false},
        {103, 5, false},
        {104, 5, false},
        {127, 5, false},
        {154, VENTORA_IS_LEGACY_BUILD ? kUnknown : 8, true},
        {160, 8, true},
        {183, 8, true},
        {184, 7, false},
        {199, 7, false},
        {200, kUnknown, false},
        {208, 61, false},
        {216, 6, false},
        {224, 5, false},
        {232, 5, false},
        {254, 5, false},
        {0, kUnknown, false},
        {136, kUnknown, false},
        {151, kUnknown, false},
    };
    for (const Case& c : cases) {
        image->setPart(false, static_cast<uint8_t>(c.part));
        if (c.platform == kUnknown) {
            EXPECT_VB_ERROR(image->Platform(), 1205);
        } else {
            EXPECT_EQ(image->Platform(), c.platform) << c.part;
        }
        EXPECT_EQ(image->IsFlashProc(), c.flash) << c.part;
    }
    // 255 is refused for platform, flash flag and EEPROM size alike.
    image->setPart(false, 255);
    EXPECT_VB_ERROR(image->Platform(), 1205);
    EXPECT_VB_ERROR(image->IsFlashProc(), 1205);
    EXPECT_VB_ERROR(image->EEPROMsize(), 1205);
}

TEST_F(DeviceIdentity, EepromSizeFromItsCode) {
    image->setPart(false, 184);
    // For part 184 the size code is read at EEPROM 65513; code 3 gives 8192 bytes, and 8192 - 23 =
    // 8169 is where it also lands.
    eeprom(65513, 3);
    EXPECT_EQ(image->EEPROMsize(), 8192);
    EXPECT_EQ(image->Value(8169, 1, voEEPROM), 3) << "the code also lands at its place";
    // 0x13 gives the same size as 3, so the code's high bits do not change it.
    eeprom(65513, 0x13);
    EXPECT_EQ(image->EEPROMsize(), 8192);
    eeprom(65513, 4);
    EXPECT_EQ(image->MemSize(voEEPROM), 16384);
    eeprom(65513, 6);
    // Code 6 fails with 1207, and the second call fails again rather than keeping a size.
    EXPECT_VB_ERROR(image->EEPROMsize(), 1207);
    EXPECT_VB_ERROR(image->EEPROMsize(), 1207);
}

TEST_F(DeviceIdentity, MemorySizesByPlatform) {
    struct Case {
        int part;
        int ram;
        int eeprom;
    };
    // Platforms 6, 61 and 5 need nothing but the part byte.
    const Case cases[] = {{216, 0, 512}, {208, 0, 512}, {232, 0, 0}};
    for (const Case& c : cases) {
        image->setPart(false, static_cast<uint8_t>(c.part));
        EXPECT_EQ(image->MemSize(voRAM), c.ram) << c.part;
        EXPECT_EQ(image->MemSize(voEEPROM), c.eeprom) << c.part;
        EXPECT_EQ(image->EEPROMsize(), c.eeprom) << c.part;
    }
    // Part 184 (platform 7) has 1024 bytes of RAM, part 160 (platform 8) 2048.
    image->setPart(false, 184);
    EXPECT_EQ(image->MemSize(voRAM), 1024);
    image->setPart(false, 160);
    EXPECT_EQ(image->MemSize(voRAM), 2048);
    // voMBHR has no size, and RAM size cannot be set; both give 1203.
    EXPECT_VB_ERROR(image->MemSize(voMBHR), 1203);
    EXPECT_VB_ERROR(image->setMemSize(voRAM, false, 3), 1203);
}

TEST_F(DeviceIdentity, MemSizeLetStoresTheCodeTwice) {
    image->setPart(false, 184);
    // Code 4 means 16384 bytes and is also written at 16384 - 23 = 16361.
    image->setMemSize(voEEPROM, false, 4);
    EXPECT_EQ(image->EEPROMsize(), 16384);
    EXPECT_EQ(image->Value(16361, 1, voEEPROM), 4);
    // 256 does not fit the one-byte code: error 6.
    EXPECT_VB_ERROR(image->setMemSize(voEEPROM, false, 256), 6);
}

TEST_F(DeviceIdentity, ProcessorVersion) {
    image->setPart(false, 184);
    eeprom(65513, 3);
    // With 8192 bytes of EEPROM the version is read from the last byte, 8191; 255 there reads as
    // version 1.
    eeprom(8191, 3);
    EXPECT_EQ(image->ProcessorVersion(), 3);
    eeprom(8191, 255);
    EXPECT_EQ(image->ProcessorVersion(), 1);

    eeprom(65513, 4);
    // With 16384 bytes the last byte is 0, and the bytes at 16372 and 16373 decide: 0xFD, 0x80
    // gives 0 and 0xFD, 0x81 gives 1.
    eeprom(16383, 0);
    eeprom(16372, 0xFD);
    eeprom(16373, 0x80);
    EXPECT_EQ(image->ProcessorVersion(), 0);
    eeprom(16373, 0x81);
    EXPECT_EQ(image->ProcessorVersion(), 1);

    image->setPart(false, 160);
    EXPECT_EQ(image->ProcessorVersion(), 0);
}

}  // namespace
}  // namespace MEMLINK_NS::test
