/*
 * Pins the PC-side frame builder byte for byte: read and write requests for each address form,
 * command frames for each variant with their guard bytes, each command's trace and message texts,
 * read-reply checks, the checksum, network select and acknowledgement bytes. The tables run as
 * parameterised suites named by their name field. Separate tests compare the PC's frames with the
 * ones the emulated device builds, so both sides stay in step.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "VoBusDeviceFrames.h"
#include "memlink/frames/VoBusFrames.h"

using VoBusFrames::AddressForm;

namespace {

// Builds a frame from int literals; values above 127 keep their low eight bits when cast to char.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (const int v : values) b.append(static_cast<char>(v));
    return b;
}

// Wraps the emulator's byte vector in a QByteArray so it compares directly with the PC's frames.
QByteArray bytesOf(const emu::vobus::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// Uses each case's name field as the test name suffix, so every name must be unique and made of
// letters, digits or underscores.
template <typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

struct RequestCase {
    const char* name;
    bool write;
    AddressForm form;
    int32_t address;
    QByteArray data;  // write: the data; read: count bytes of anything
    QByteArray expected;
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class Requests : public ::testing::TestWithParam<RequestCase> {};

// Every expected frame ends in the low byte of the sum of the bytes before it, for example 0x81 +
// 0x41 = 0xC2, or 0x82 + 0x7E = 0x100, giving 0x00. In the short forms the second byte holds the
// address's low eight bits (300 = 0x12C gives 0x2C), so bit 8 has to travel elsewhere in the
// frame, and the 256 and 258 cases check that it does.
TEST_P(Requests, AreByteExactPerAddressForm) {
    const RequestCase& c = GetParam();
    const QByteArray frame =
        c.write ? VoBusFrames::writeRequest(c.form, c.address, c.data)
                : VoBusFrames::readRequest(c.form, c.address, static_cast<int>(c.data.size()));
    // Compares hex strings so that a failure prints both frames readably.
    EXPECT_EQ(frame.toHex(' '), c.expected.toHex(' '));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(VoBusFrames, Requests, ::testing::Values(
    //          name                        write  form                     address data                 expected
    RequestCase{"ReadPartByte",             false, AddressForm::RAMShort,   65,     bytes({0}),          bytes({0x81, 0x41, 0xC2})},
    RequestCase{"ReadRAM126x2",             false, AddressForm::RAMShort,   126,    bytes({0, 0}),       bytes({0x82, 0x7E, 0x00})},
    RequestCase{"ReadRAM256CarriesBit8",    false, AddressForm::RAMShort,   256,    bytes({0}),          bytes({0xC1, 0x00, 0xC1})},
    RequestCase{"ReadRAM300x2",             false, AddressForm::RAMShort,   300,    bytes({0, 0}),       bytes({0xC2, 0x2C, 0xEE})},
    RequestCase{"ReadRAM510x6",             false, AddressForm::RAMShort,   510,    QByteArray(6, 0),    bytes({0xC6, 0xFE, 0xC4})},
    RequestCase{"ReadRAM1296x4Long",        false, AddressForm::RAMLong,    1296,   bytes({0, 0, 0, 0}), bytes({0xCC, 0x05, 0x10, 0xE1})},
    RequestCase{"ReadEEPROM4x2Word",        false, AddressForm::EEPROMWord, 4,      bytes({0, 0}),       bytes({0x8A, 0x02, 0x8C})},
    RequestCase{"ReadEEPROM504x6Word",      false, AddressForm::EEPROMWord, 504,    QByteArray(6, 0),    bytes({0x8E, 0xFC, 0x8A})},
    RequestCase{"ReadEEPROM1022x2Long",     false, AddressForm::EEPROMLong, 1022,   bytes({0, 0}),       bytes({0x8A, 0x03, 0xFE, 0x8B})},
    RequestCase{"ReadEEPROMFF08x6Long",     false, AddressForm::EEPROMLong, 0xFF08, QByteArray(6, 0),    bytes({0x8E, 0xFF, 0x08, 0x95})},
    RequestCase{"WriteRAM12",               true,  AddressForm::RAMShort,   12,     bytes({0x34, 0x12}), bytes({0x02, 0x0C, 0x34, 0x12, 0x54})},
    RequestCase{"WriteRAM31",               true,  AddressForm::RAMShort,   31,     bytes({1, 2}),       bytes({0x02, 0x1F, 0x01, 0x02, 0x24})},
    RequestCase{"WriteRAM258CarriesBit8",   true,  AddressForm::RAMShort,   258,    bytes({9}),          bytes({0x41, 0x02, 0x09, 0x4C})},
    RequestCase{"WriteRAM1024Long",         true,  AddressForm::RAMLong,    1024,   bytes({0x05}),       bytes({0x49, 0x04, 0x00, 0x05, 0x52})},
    RequestCase{"WriteEEPROM4Word",         true,  AddressForm::EEPROMWord, 4,      bytes({7, 8}),       bytes({0x0A, 0x02, 0x07, 0x08, 0x1B})},
    RequestCase{"WriteEEPROM32Word",        true,  AddressForm::EEPROMWord, 32,     bytes({7, 8}),       bytes({0x0A, 0x10, 0x07, 0x08, 0x29})},
    RequestCase{"WriteEEPROM258Long",       true,  AddressForm::EEPROMLong, 258,    bytes({1, 2, 3}),    bytes({0x0B, 0x01, 0x02, 0x01, 0x02, 0x03, 0x14})},
    RequestCase{"WriteEEPROM1F00Long",      true,  AddressForm::EEPROMLong, 0x1F00, bytes({1, 2, 3, 4}), bytes({0x0C, 0x1F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x35})}),
    nameOf<RequestCase>);
// clang-format on

// The emulated device builds its requests from its own table: the PC's
// frames must be the ones it expects.
TEST(VoBusFrames, RequestsAreTheEmulatedDevicesRequests) {
    using emu::vobus::AddressLayout;
    using emu::vobus::Memory;
    // Each pair builds the same request on both sides; the PC's address forms map onto the
    // emulator's memory and layout pairs as written here.
    EXPECT_EQ(VoBusFrames::readRequest(AddressForm::RAMShort, 300, 2),
              bytesOf(emu::vobus::readRequest(Memory::Ram, 300, 2, AddressLayout::Short)));
    EXPECT_EQ(VoBusFrames::readRequest(AddressForm::RAMLong, 1296, 4),
              bytesOf(emu::vobus::readRequest(Memory::Ram, 1296, 4, AddressLayout::Long)));
    EXPECT_EQ(VoBusFrames::readRequest(AddressForm::EEPROMWord, 504, 6),
              bytesOf(emu::vobus::readRequest(Memory::Eeprom, 504, 6, AddressLayout::Short)));
    // The emulator's writeRequest takes a raw byte array, while the PC's takes a QByteArray of the
    // same three bytes.
    const std::uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(VoBusFrames::writeRequest(AddressForm::EEPROMLong, 258, bytes({1, 2, 3})),
              bytesOf(emu::vobus::writeRequest(Memory::Eeprom, 258, data, AddressLayout::Long)));
}

// Maps a command number and variant to the frame expected for them, if any.
struct CommandCase {
    const char* name;
    int command;
    int variant;
    QByteArray expected;  // empty: the variant has no frame for the command
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class Commands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Commands, FramesByVariantCarryTheGuardBytes) {
    const CommandCase& c = GetParam();
    // Distinct guards show which byte each frame takes from which guard. In variant 2,
    // RAMtoEEPROM, LockEEPROM and UnlockEEPROM carry 0x11, 0x22 and 0x33 as their second byte,
    // followed by the sum's low byte (0x99 + 0x11 = 0xAA).
    const VoBusFrames::Guards guards{0x11, 0x22, 0x33};
    const auto frame = VoBusFrames::commandRequest(c.command, c.variant, guards);
    // An empty expected frame means the call must return no value at all, not an empty frame.
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(frame.has_value());
    } else {
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->toHex(' '), c.expected.toHex(' '));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(VoBusFrames, Commands, ::testing::Values(
    //          name                          command variant expected
    CommandCase{"EEPROMtoRAMVariant1",        0,      1,      bytes({0x20, 0x00, 0x20})},
    CommandCase{"RAMtoEEPROMVariant1",        1,      1,      bytes({0xA1, 0x00, 0xA1})},
    CommandCase{"LockEEPROMVariant1",         2,      1,      bytes({0x10, 0x00, 0x10})},
    CommandCase{"UnlockEEPROMVariant1",       3,      1,      bytes({0x90, 0x00, 0x90})},
    CommandCase{"IDABCtoEEPROMVariant1",      4,      1,      {}},
    CommandCase{"TWAresetVariant1",           5,      1,      {}},
    CommandCase{"EEPROMtoRAMVariant2",        0,      2,      bytes({0x91, 0x00, 0x91})},
    CommandCase{"RAMtoEEPROMVariant2",        1,      2,      bytes({0x99, 0x11, 0xAA})},
    CommandCase{"LockEEPROMVariant2",         2,      2,      bytes({0xA9, 0x22, 0xCB})},
    CommandCase{"UnlockEEPROMVariant2",       3,      2,      bytes({0xB1, 0x33, 0xE4})},
    CommandCase{"IDABCtoEEPROMVariant2",      4,      2,      bytes({0xA1, 0x00, 0xA1})},
    CommandCase{"TWAresetVariant2",           5,      2,      bytes({0xB9, 0x01, 0xBA})},
    CommandCase{"CommandSixHasNoFrame",       6,      2,      {}},
    CommandCase{"NegativeCommandHasNoFrame",  -1,     2,      {}},
    CommandCase{"VariantZeroHasNoFrames",     0,      0,      {}},
    CommandCase{"VariantThreeHasNoFrames",    3,      3,      {}}),
    nameOf<CommandCase>);
// clang-format on

TEST(VoBusFrames, CommandFramesAreTheEmulatedDevicesFrames) {
    // The device's default guard bytes.
    const VoBusFrames::Guards guards{0x5A, 0xA5, 0x3C};
    // Covers commands 0 to 5 in both sets: either side may lack a frame, but only where the other
    // side lacks it too.
    for (int command = 0; command <= 5; ++command) {
        for (const auto set :
             {emu::vobus::CommandSet::Variant1, emu::vobus::CommandSet::Variant2}) {
            const auto device =
                emu::vobus::commandRequest(static_cast<emu::DeviceCommand>(command), set);
            // The set's integer value is passed as the PC's variant number.
            const auto frame = VoBusFrames::commandRequest(command, static_cast<int>(set), guards);
            ASSERT_EQ(frame.has_value(), device.has_value())
                << "command " << command << " variant " << static_cast<int>(set);
            // Frames are compared only when both exist; if only one exists, the assertion above
            // has already stopped the test.
            if (frame) {
                EXPECT_EQ(*frame, bytesOf(*device)) << "command " << command;
            }
        }
    }
}

struct TextCase {
    const char* name;
    int command;
    const char* traceName;
    const char* actionText;
    const char* failureText;
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandTextsOf : public ::testing::TestWithParam<TextCase> {};

TEST_P(CommandTextsOf, TraceActionAndFailure) {
    const TextCase& c = GetParam();
    // commandName gives the trace name; commandTexts gives the action and failure texts and must
    // return a value before they are read.
    EXPECT_EQ(VoBusFrames::commandName(c.command), QString::fromLatin1(c.traceName));
    const auto texts = VoBusFrames::commandTexts(c.command);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->actionText, QString::fromLatin1(c.actionText));
    EXPECT_EQ(texts->failureText, QString::fromLatin1(c.failureText));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(VoBusFrames, CommandTextsOf, ::testing::Values(
    TextCase{"EEPROMtoRAM",   0, "EEPROMtoRAM",   "Saving to RAM",       "Can't save to RAM"},
    TextCase{"RAMtoEEPROM",   1, "RAMtoEEPROM",   "Saving to EEPROM",    "Can't save to EEPROM"},
    TextCase{"LockEEPROM",    2, "LockEEPROM",    "Locking EEPROM",      "Can't lock EEPROM"},
    TextCase{"UnlockEEPROM",  3, "UnlockEEPROM",  "Unlocking EEPROM",    "Can't unlock EEPROM"},
    TextCase{"IDABCtoEEPROM", 4, "IDABCtoEEPROM", "Saving ID to EEPROM", "Can't save ID to sensor"},
    TextCase{"TWAreset",      5, "TWAreset",      "TWA reset",           "Can't reset TWA"}),
    nameOf<TextCase>);
// clang-format on

TEST(VoBusFrames, CommandsOutsideTheTableHaveNoTexts) {
    // Only commands 0 to 5 have entries, so -1, 6 and 10 get an empty name and no texts.
    for (const int command : {-1, 6, 10}) {
        EXPECT_EQ(VoBusFrames::commandName(command), QString()) << command;
        EXPECT_FALSE(VoBusFrames::commandTexts(command)) << command;
    }
}

// count is the number of data bytes the reply should carry between the acknowledgement and the
// checksum.
struct ReplyCase {
    const char* name;
    QByteArray reply;
    int count;
    bool ok;
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReadReplies, ChecksumCoversTheAcknowledgementAndTheData) {
    const ReplyCase& c = GetParam();
    // The reply is the acknowledgement, count data bytes and a checksum over both: 134 + 200 + 100
    // = 434, whose low byte is 178. An empty reply fails even with count 0.
    EXPECT_EQ(VoBusFrames::readReplyChecksumOk(c.reply, c.count), c.ok);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(VoBusFrames, ReadReplies, ::testing::Values(
    ReplyCase{"OneByte",                bytes({0x06, 0xA0, 0xA6}),       1, true},
    ReplyCase{"OneByteDecimal",         bytes({6, 154, 160}),            1, true},
    ReplyCase{"TwoBytesAlternativeAck", bytes({0x86, 0x01, 0x02, 0x89}), 2, true},
    ReplyCase{"TwoBytesDecimal",        bytes({134, 200, 100, 178}),     2, true},
    ReplyCase{"WrongChecksum",          bytes({0x06, 0xA0, 0xA7}),       1, false},
    ReplyCase{"ChecksumMissing",        bytes({0x06, 0xA0}),             1, false},
    ReplyCase{"Empty",                  QByteArray(),                    0, false}),
    nameOf<ReplyCase>);
// clang-format on

TEST(VoBusFrames, ChecksumIsTheLowByteOfTheSum) {
    // The sum wraps: 0xFF + 0x02 = 0x101 gives 0x01, 256 bytes of 0x01 sum to 0x100 and give 0x00,
    // and no bytes give 0.
    EXPECT_EQ(VoBusFrames::checksum(QByteArray()), 0);
    EXPECT_EQ(VoBusFrames::checksum(bytes({0xFF, 0x02})), 0x01);
    EXPECT_EQ(VoBusFrames::checksum(QByteArray(256, '\x01')), 0x00);
}

TEST(VoBusFrames, NetworkSelectAddressesOnlyIDs0To29) {
    EXPECT_EQ(VoBusFrames::networkSelect(0), 0xE0);
    // IDs map to 0xE0 + id, so 29 gives 0xFD; IDs outside 0 to 29 give no value.
    EXPECT_EQ(VoBusFrames::networkSelect(29), 0xFD);
    for (const int id : {-1, 30, 31, 255}) EXPECT_FALSE(VoBusFrames::networkSelect(id)) << id;
    // The PC's point-to-point select and ready byte must equal the emulator's constants.
    EXPECT_EQ(VoBusFrames::SingleSensorSelect, emu::vobus::kPointToPointSelect);
    EXPECT_EQ(VoBusFrames::Ready, emu::vobus::kReady);
}

TEST(VoBusFrames, AcknowledgementIsEitherAckByte) {
    EXPECT_TRUE(VoBusFrames::isAck(0x06));
    EXPECT_TRUE(VoBusFrames::isAck(0x86));
    // Only 0x06 and 0x86 count as acknowledgements; every other byte tried here is rejected.
    for (const int b : {0x00, 0x15, 0x07, 0xDF}) EXPECT_FALSE(VoBusFrames::isAck(b)) << b;
}

}  // namespace
