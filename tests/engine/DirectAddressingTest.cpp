/*
 * Checks the bytes DirectAddressing builds: select bytes for sensor IDs, read requests and write
 * frames per memory form, and command frames whose guard byte comes from user settings.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/UserSettings.h"
#include "ventora/engine/DirectAddressing.h"

using namespace ventora;
using DirectAddressing::MemoryForm;

namespace {

class DirectAddressingTest : public FrameTest {};

TEST_F(DirectAddressingTest, SelectByteAddressesOnlyTheSingleSensorOrANetworkID) {
    // IDs 0 to 30 map to 224 plus the ID; any other value, fractions included, gives no byte.
    EXPECT_EQ(DirectAddressing::selectByte(30), 254);
    EXPECT_EQ(DirectAddressing::selectByte(0), 224);
    EXPECT_EQ(DirectAddressing::selectByte(29), 253);
    for (const float id : {31.0f, -1.0f, 7.5f, 100.0f, 255.0f})
        EXPECT_FALSE(DirectAddressing::selectByte(id)) << id;
}

// Cells 128..255 of the RAM image are device RAM 256..383.
TEST_F(DirectAddressingTest, ReadRequestsPerMemoryForm) {
    // The last byte is the sum of the others modulo 256: 129 + 65 = 194, and 130 + 126 = 256 wraps
    // to 0. A word address is halved (4 becomes 2), and a long one is split high byte first (1022
    // becomes 3, 254).
    EXPECT_EQ(DirectAddressing::readRequest(MemoryForm::RAM, 65, 1), bytes({129, 65, 194}));
    EXPECT_EQ(DirectAddressing::readRequest(MemoryForm::RAM, 126, 2), bytes({130, 126, 0}));
    EXPECT_EQ(DirectAddressing::readRequest(MemoryForm::RAM, 128, 1), bytes({193, 0, 193}));
    EXPECT_EQ(DirectAddressing::readRequest(MemoryForm::EEPROMWord, 4, 2), bytes({138, 2, 140}));
    EXPECT_EQ(DirectAddressing::readRequest(MemoryForm::EEPROMLong, 1022, 2),
              bytes({138, 3, 254, 139}));
}

TEST_F(DirectAddressingTest, WriteFramesPerMemoryForm) {
    // Write frames end with the same sum, for example 2 + 31 + 1 + 2 = 36. Cell 130 is sent as 2
    // behind a different lead byte.
    EXPECT_EQ(DirectAddressing::writeFrame(MemoryForm::RAM, 31, bytes({1, 2})),
              bytes({2, 31, 1, 2, 36}));
    EXPECT_EQ(DirectAddressing::writeFrame(MemoryForm::RAM, 130, bytes({9})),
              bytes({65, 2, 9, 76}));
    EXPECT_EQ(DirectAddressing::writeFrame(MemoryForm::EEPROMWord, 32, bytes({7, 8})),
              bytes({10, 16, 7, 8, 41}));
    EXPECT_EQ(DirectAddressing::writeFrame(MemoryForm::EEPROMLong, 258, bytes({1, 2, 3})),
              bytes({11, 1, 2, 1, 2, 3, 20}));
}

TEST_F(DirectAddressingTest, CommandFramesCarryTheDefaultGuardBytes) {
    // The guard byte sits before the sum and counts in it: 169 + 0xA5 = 334, which wraps to 78.
    EXPECT_EQ(DirectAddressing::commandFrame(1, 2), bytes({153, 0x5A, 243}));
    EXPECT_EQ(DirectAddressing::commandFrame(2, 2), bytes({169, 0xA5, 78}));
    EXPECT_EQ(DirectAddressing::commandFrame(3, 2), bytes({177, 0x3C, 237}));
    EXPECT_FALSE(DirectAddressing::commandFrame(4, 1));
    EXPECT_FALSE(DirectAddressing::commandFrame(0, 0));
}

TEST_F(DirectAddressingTest, GuardBytesComeFromTheSettingsSharedWithTheDeviceLink) {
    // The settings folder belongs to this test, so the saved guard does not reach other tests.
    // Only the frame whose second argument is 2 carries it.
    UserSettings::SaveSetting(QStringLiteral("Device"), QStringLiteral("GuardUnlockEEPROM"),
                              QStringLiteral("0x11"));
    EXPECT_EQ(DirectAddressing::commandFrame(3, 2), bytes({177, 0x11, 194}));
    EXPECT_EQ(DirectAddressing::commandFrame(3, 1), bytes({144, 0, 144}));
}

}  // namespace
