/*
 * Checks the byte frames DirectFrames builds for direct device addressing: the select byte for a
 * sensor ID, read requests and write frames for each memory form, reply checksum checks, and the
 * command frames of both command sets. Set 2 command frames are compared against the device
 * emulator's own requests, so the PC side and the emulated device agree byte for byte. Guard bytes
 * come from user settings shared with the device link, kept in the fixture's fresh folder for each
 * test. In every expected frame here the last byte is the sum of the others modulo 256.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "VoBusDeviceFrames.h"
#include "platform/UserSettings.h"
#include "ventora/frame/DirectFrames.h"

using namespace ventora;
using DirectFrames::MemoryForm;

namespace {

class DirectFramesTest : public FrameTest {};

TEST_F(DirectFramesTest, SelectByteAddressesOnlyTheSingleSensorOrANetworkID) {
    // The accepted IDs checked all lie between 0 and 30; 31, negative, fractional and larger IDs
    // give no select byte.
    EXPECT_EQ(DirectFrames::selectByte(30), 254);
    EXPECT_EQ(DirectFrames::selectByte(0), 224);
    EXPECT_EQ(DirectFrames::selectByte(29), 253);
    for (const float id : {31.0f, -1.0f, 7.5f, 100.0f, 255.0f})
        EXPECT_FALSE(DirectFrames::selectByte(id)) << id;
}

TEST_F(DirectFramesTest, ReadRequestsPerMemoryForm) {
    // In each expected request the last byte is the sum of those before it modulo 256: 129 + 65 =
    // 194, and 130 + 126 = 256 wraps to 0.
    EXPECT_EQ(DirectFrames::readRequest(MemoryForm::RAM, 65, 1), bytes({129, 65, 194}));
    EXPECT_EQ(DirectFrames::readRequest(MemoryForm::RAM, 126, 2), bytes({130, 126, 0}));
    // RAM address 128 gives a different first byte, 193, with 0 as the second.
    EXPECT_EQ(DirectFrames::readRequest(MemoryForm::RAM, 128, 1), bytes({193, 0, 193}));
    EXPECT_EQ(DirectFrames::readRequest(MemoryForm::EEPROMWord, 4, 2), bytes({138, 2, 140}));
    // The long EEPROM form carries one more address byte; its checksum 138 + 3 + 254 = 395 wraps
    // to 139.
    EXPECT_EQ(DirectFrames::readRequest(MemoryForm::EEPROMLong, 1022, 2),
              bytes({138, 3, 254, 139}));
}

TEST_F(DirectFramesTest, WriteFramesPerMemoryForm) {
    // Data bytes follow the address bytes unchanged, and the same sum closes the frame: 2 + 31 + 1
    // + 2 = 36.
    EXPECT_EQ(DirectFrames::writeFrame(MemoryForm::RAM, 31, bytes({1, 2})),
              bytes({2, 31, 1, 2, 36}));
    EXPECT_EQ(DirectFrames::writeFrame(MemoryForm::RAM, 130, bytes({9})), bytes({65, 2, 9, 76}));
    EXPECT_EQ(DirectFrames::writeFrame(MemoryForm::EEPROMWord, 32, bytes({7, 8})),
              bytes({10, 16, 7, 8, 41}));
    EXPECT_EQ(DirectFrames::writeFrame(MemoryForm::EEPROMLong, 258, bytes({1, 2, 3})),
              bytes({11, 1, 2, 1, 2, 3, 20}));
}

TEST_F(DirectFramesTest, ReplyChecksumCoversAcknowledgementAndData) {
    // The reply's last byte must equal the sum of the acknowledgement and data bytes: 6 + 154 =
    // 160, so 161 fails, as does a reply one byte short.
    EXPECT_TRUE(DirectFrames::replyChecksumHolds(bytes({6, 154, 160}), 1));
    // 134 + 200 + 100 = 434, which wraps to 178.
    EXPECT_TRUE(DirectFrames::replyChecksumHolds(bytes({134, 200, 100, 178}), 2));
    EXPECT_FALSE(DirectFrames::replyChecksumHolds(bytes({6, 154, 161}), 1));
    EXPECT_FALSE(DirectFrames::replyChecksumHolds(bytes({6, 154}), 1));
}

// One command with its expected frames in both command sets and the emulator command that the set
// 2 frame must match.
struct CommandCase {
    int command;
    std::vector<int> variant1;  // empty: the variant has no frame
    std::vector<int> variant2;
    emu::DeviceCommand deviceCommand;
};

// Turns the table's int lists into raw bytes, each value narrowed to a char.
QByteArray frameOf(const std::vector<int>& v) {
    QByteArray b;
    for (const int x : v) b.append(static_cast<char>(x));
    return b;
}

// With the guard bytes at their defaults (0x5A save, 0xA5 lock, 0x3C unlock).
const std::vector<CommandCase> kCommands = {
    {0, {32, 0, 32}, {145, 0, 145}, emu::DeviceCommand::EepromToRam},
    {1, {161, 0, 161}, {153, 0x5A, 243}, emu::DeviceCommand::RamToEeprom},
    {2, {16, 0, 16}, {169, 0xA5, 78}, emu::DeviceCommand::LockEeprom},
    {3, {144, 0, 144}, {177, 0x3C, 237}, emu::DeviceCommand::UnlockEeprom},
    {4, {}, {161, 0, 161}, emu::DeviceCommand::IdAbcToEeprom},
    {5, {}, {185, 1, 186}, emu::DeviceCommand::TwaReset},
};

TEST_F(DirectFramesTest, CommandFramesOfBothVariantsAreTheDevicesFrames) {
    for (const CommandCase& c : kCommands) {
        const auto v1 = DirectFrames::commandFrame(c.command, 1);
        const auto v2 = DirectFrames::commandFrame(c.command, 2);
        // Commands 4 and 5 have no set 1 frame, so commandFrame returns nothing for them.
        if (c.variant1.empty()) {
            EXPECT_FALSE(v1) << "command " << c.command;
        } else {
            EXPECT_EQ(v1, frameOf(c.variant1)) << "command " << c.command;
        }
        EXPECT_EQ(v2, frameOf(c.variant2)) << "command " << c.command;
        // The emulator builds the same command for its Variant2 set, and both byte sequences must
        // be identical.
        const auto device =
            emu::vobus::commandRequest(c.deviceCommand, emu::vobus::CommandSet::Variant2);
        ASSERT_TRUE(device);
        EXPECT_EQ(*v2, QByteArray(reinterpret_cast<const char*>(device->data()),
                                  static_cast<qsizetype>(device->size())));
        // Command set 0 yields no frame for any command in the table, and command 6 yields none in
        // set 2.
        EXPECT_FALSE(DirectFrames::commandFrame(c.command, 0));
    }
    EXPECT_FALSE(DirectFrames::commandFrame(6, 2));
}

TEST_F(DirectFramesTest, GuardBytesComeFromTheSettingsSharedWithTheDeviceLink) {
    UserSettings::SaveSetting(QStringLiteral("Device"), QStringLiteral("GuardUnlockEEPROM"),
                              QStringLiteral("0x11"));
    // Setting the unlock guard to 0x11 changes the set 2 frame's middle byte and its checksum, 177
    // + 17 = 194, while the set 1 frame carries 0 there and stays as before.
    EXPECT_EQ(DirectFrames::commandFrame(3, 2), bytes({177, 0x11, 194}));
    EXPECT_EQ(DirectFrames::commandFrame(3, 1), bytes({144, 0, 144}));
}

TEST_F(DirectFramesTest, CommandTexts) {
    // commandTexts gives the action and failure texts for a known command, and nothing for 6.
    const auto t = DirectFrames::commandTexts(4);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->actionText, QStringLiteral("Saving ID to EEPROM"));
    EXPECT_EQ(t->failureText, QStringLiteral("Can't save ID to sensor"));
    EXPECT_FALSE(DirectFrames::commandTexts(6));
}

}  // namespace
