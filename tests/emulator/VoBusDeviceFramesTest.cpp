/*
 * Checks the VoBus frames a device is sent and answers. Read, write and command requests are built
 * from a Request, measured from their first byte and parsed back with a verdict. Select bytes are
 * matched against a bus address. Reads and writes depend on the address layout, commands on the
 * command set.
 */
#include <gtest/gtest.h>

#include "VoBusDeviceFrames.h"

namespace emu::vobus {
namespace {

using L = AddressLayout;

// A request with its expected frame; the layout shapes reads and writes, the set shapes commands.
struct FrameCase {
    const char* name;
    AddressLayout layout;
    CommandSet set;
    Request request;
    Bytes frame;
};

// GoogleTest prints parameters through PrintTo, so a failing example shows its name instead of raw
// bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

// Dispatches on the type the variant holds. For a command, value() throws if the set has no frame
// for it.
Bytes build(const FrameCase& c) {
    if (const auto* r = std::get_if<ReadRequest>(&c.request))
        return readRequest(r->memory, r->address, r->count, c.layout);
    if (const auto* w = std::get_if<WriteRequest>(&c.request))
        return writeRequest(w->memory, w->address, w->data, c.layout);
    return commandRequest(std::get<CommandRequest>(c.request).command, c.set).value();
}

// clang-format off
const FrameCase kWorkedExamples[] = {
    {"PartByteRead",          L::Long,  CommandSet::Variant2, ReadRequest{Memory::Ram, 65, 1},          {0x81, 0x41, 0xC2}},
    {"PartByteReadShort",     L::Short, CommandSet::Variant1, ReadRequest{Memory::Ram, 65, 1},          {0x81, 0x41, 0xC2}},
    {"Ram300Platform5",       L::Short, CommandSet::Variant1, ReadRequest{Memory::Ram, 300, 2},         {0xC2, 0x2C, 0xEE}},
    {"Ram1296Platform8",      L::Long,  CommandSet::Variant2, ReadRequest{Memory::Ram, 1296, 4},        {0xCC, 0x05, 0x10, 0xE1}},
    {"EepromFF08Platform7",   L::Long,  CommandSet::Variant2, ReadRequest{Memory::Eeprom, 0xFF08, 6},   {0x8E, 0xFF, 0x08, 0x95}},
    {"Eeprom504Platform6",    L::Short, CommandSet::Variant1, ReadRequest{Memory::Eeprom, 504, 6},      {0x8E, 0xFC, 0x8A}},
    {"WriteRam12Platform7",   L::Long,  CommandSet::Variant2, WriteRequest{Memory::Ram, 12, {0x34, 0x12}}, {0x02, 0x0C, 0x34, 0x12, 0x54}},
    {"WriteRam1024Platform8", L::Long,  CommandSet::Variant2, WriteRequest{Memory::Ram, 1024, {0x05}},  {0x49, 0x04, 0x00, 0x05, 0x52}},
    {"WriteEeprom1F00Platform8", L::Long, CommandSet::Variant2, WriteRequest{Memory::Eeprom, 0x1F00, {1, 2, 3, 4}},
                                                                                                     {0x0C, 0x1F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x35}},
    {"EepromToRamVariant2",   L::Long,  CommandSet::Variant2, CommandRequest{DeviceCommand::EepromToRam, 0x00}, {0x91, 0x00, 0x91}},
    {"TwaResetVariant2",      L::Long,  CommandSet::Variant2, CommandRequest{DeviceCommand::TwaReset, 0x01},    {0xB9, 0x01, 0xBA}},
};
// clang-format on

class WorkedExample : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WorkedExample, BuildsTheExactBytes) {
    EXPECT_EQ(build(GetParam()), GetParam().frame);
}

TEST_P(WorkedExample, DeviceReadsBackTheSameRequest) {
    const FrameCase& c = GetParam();
    // The first byte alone must announce the full frame length before the frame is parsed.
    ASSERT_EQ(requestLength(c.frame[0], c.layout, c.set), c.frame.size());
    const ParsedRequest parsed = parseRequest(c.frame, c.layout, c.set);
    EXPECT_EQ(parsed.verdict, RequestVerdict::Accepted);
    EXPECT_EQ(parsed.request, c.request);
}

// The last argument names each instance after its case, e.g.
// Frames/WorkedExample.BuildsTheExactBytes/PartByteRead.
INSTANTIATE_TEST_SUITE_P(Frames, WorkedExample, ::testing::ValuesIn(kWorkedExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// The checksum is the byte sum mod 256 of everything before it: 0x06 + 0xA0 = 0xA6, and 0x06 +
// 0xFF + 0xFF + 0x10 = 0x214 keeps 0x14. Request frames sum the same way, e.g. 0xCC + 0x05 + 0x10
// = 0xE1.
TEST(VoBusDeviceFrames, ReadReplyIsAckDataAndChecksumOverBoth) {
    EXPECT_EQ(readReply(Bytes{0xA0}), (Bytes{0x06, 0xA0, 0xA6}));
    EXPECT_EQ(readReply(Bytes{0xFF, 0xFF, 0x10}), (Bytes{0x06, 0xFF, 0xFF, 0x10, 0x14}));
}

TEST(VoBusDeviceFrames, ShortLayoutDropsAddressBitsAboveEight) {
    // 0x312 and 0x112 differ only in 0x200, so the bits from 0x200 up are dropped.
    EXPECT_EQ(readRequest(Memory::Ram, 0x312, 1, L::Short),
              readRequest(Memory::Ram, 0x112, 1, L::Short));
    EXPECT_EQ(readRequest(Memory::Ram, 0x312, 1, L::Short)[0], 0xC1);
}

TEST(VoBusDeviceFrames, LongLayoutKeepsRamBelow512Short) {
    // At 511 one address byte suffices, and 0xC2 + 0xFF wraps to 0xC1. 512 takes the longer frame
    // with two address bytes, 0x02 and 0x00.
    EXPECT_EQ(readRequest(Memory::Ram, 511, 2, L::Long), (Bytes{0xC2, 0xFF, 0xC1}));
    EXPECT_EQ(readRequest(Memory::Ram, 512, 2, L::Long), (Bytes{0xCA, 0x02, 0x00, 0xCC}));
}

TEST(VoBusDeviceFrames, WrongChecksumIsJudgedButStillDecoded) {
    // 0xE2 is one above the sum 0xE1, yet the fields are still decoded.
    const ParsedRequest parsed =
        parseRequest(Bytes{0xCC, 0x05, 0x10, 0xE2}, L::Long, CommandSet::Variant2);
    EXPECT_EQ(parsed.verdict, RequestVerdict::BadChecksum);
    EXPECT_EQ(parsed.request, Request(ReadRequest{Memory::Ram, 1296, 4}));
}

struct OpenerCase {
    std::uint8_t opener;
    AddressLayout layout;
    CommandSet set;
    std::optional<std::size_t> length;
};

// One opener can differ by layout and set: 0x89 announces four bytes in Long and three in Short.
// 0xCE gives four in Long and none in Short, and 0x91 gives three with Variant2 and none with
// Variant1.
TEST(VoBusDeviceFrames, OpenersAnnounceTheirLengthOrNoRequest) {
    // clang-format off
    const OpenerCase cases[] = {
        {0x80, L::Long,  CommandSet::Variant2, std::nullopt},  // zero bytes is no read
        {0x86, L::Long,  CommandSet::Variant2, 3},
        {0x87, L::Long,  CommandSet::Variant2, std::nullopt},  // seven bytes is too many
        {0xCE, L::Long,  CommandSet::Variant2, 4},
        {0xCE, L::Short, CommandSet::Variant1, std::nullopt},  // no long RAM form there
        {0x89, L::Long,  CommandSet::Variant2, 4},
        {0x89, L::Short, CommandSet::Variant1, 3},
        {0x04, L::Long,  CommandSet::Variant2, 7},
        {0x05, L::Long,  CommandSet::Variant2, std::nullopt},  // five bytes is too many
        {0x0C, L::Short, CommandSet::Variant1, 7},
        {0x4C, L::Long,  CommandSet::Variant2, 8},
        {0x91, L::Long,  CommandSet::Variant2, 3},
        {0x91, L::Short, CommandSet::Variant1, std::nullopt},  // the other set's command
        {0x20, L::Short, CommandSet::Variant1, 3},
        {0xFE, L::Long,  CommandSet::Variant2, std::nullopt},
        {0xE0, L::Long,  CommandSet::Variant2, std::nullopt},
        {0xDF, L::Long,  CommandSet::Variant2, std::nullopt},
    };
    // clang-format on
    for (const OpenerCase& c : cases)
        EXPECT_EQ(requestLength(c.opener, c.layout, c.set), c.length) << std::hex << int(c.opener);
}

TEST(VoBusDeviceFrames, EveryCommandFrameOfBothSetsDecodesToItsCommand) {
    // Fixed guard bytes let the guarded Variant2 commands be built, and both sets are parsed with
    // the Long layout.
    const GuardBytes guards{0x11, 0x22, 0x33};
    for (CommandSet set : {CommandSet::Variant1, CommandSet::Variant2}) {
        for (int n = 0; n <= 5; ++n) {
            // Only command values 0 to 5 are tried; a command its set has no frame for yields an
            // empty optional and is skipped.
            const auto command = static_cast<DeviceCommand>(n);
            const auto frame = commandRequest(command, set, guards);
            if (!frame) continue;
            const ParsedRequest parsed = parseRequest(*frame, L::Long, set);
            ASSERT_EQ(parsed.verdict, RequestVerdict::Accepted);
            EXPECT_EQ(std::get<CommandRequest>(parsed.request).command, command);
        }
    }
}

TEST(VoBusDeviceFrames, FirstSetHasNoFrameForIdAndTwaReset) {
    EXPECT_FALSE(commandRequest(DeviceCommand::IdAbcToEeprom, CommandSet::Variant1));
    EXPECT_FALSE(commandRequest(DeviceCommand::TwaReset, CommandSet::Variant1));
    EXPECT_FALSE(commandRequest(DeviceCommand::Restart, CommandSet::Variant2));
}

TEST(VoBusDeviceFrames, SecondSetGuardsTheStoringCommandsOnly) {
    const GuardBytes guards{0x11, 0x22, 0x33};
    // Each storing command carries its own guard (RamToEeprom the first, LockEeprom the second,
    // UnlockEeprom the third), and the checksum covers it: 0x99 + 0x11 = 0xAA. IdAbcToEeprom and
    // the Variant1 lock carry 0x00 instead.
    EXPECT_EQ(commandRequest(DeviceCommand::RamToEeprom, CommandSet::Variant2, guards),
              (Bytes{0x99, 0x11, 0xAA}));
    EXPECT_EQ(commandRequest(DeviceCommand::LockEeprom, CommandSet::Variant2, guards),
              (Bytes{0xA9, 0x22, 0xCB}));
    EXPECT_EQ(commandRequest(DeviceCommand::UnlockEeprom, CommandSet::Variant2, guards),
              (Bytes{0xB1, 0x33, 0xE4}));
    EXPECT_EQ(commandRequest(DeviceCommand::IdAbcToEeprom, CommandSet::Variant2, guards),
              (Bytes{0xA1, 0x00, 0xA1}));
    EXPECT_EQ(commandRequest(DeviceCommand::LockEeprom, CommandSet::Variant1, guards),
              (Bytes{0x10, 0x00, 0x10}));
}

struct SelectCase {
    int busAddress;
    bool answersPointToPoint;
    std::uint8_t byte;
    bool answered;
};

// A device answers its own select byte, and answers 0xFE as well only when answersPointToPoint is
// set. 0xDF and another address's byte go unanswered.
TEST(VoBusDeviceFrames, SelectByteAddressesTheDevice) {
    // Addresses 0 to 29 map to 0xE0 + address, e.g. 29 gives 0xFD. -1 maps to 0xFE, and 30 or -2
    // map to nothing.
    EXPECT_EQ(selectByte(-1), 0xFE);
    EXPECT_EQ(selectByte(0), 0xE0);
    EXPECT_EQ(selectByte(29), 0xFD);
    EXPECT_FALSE(selectByte(30));
    EXPECT_FALSE(selectByte(-2));
    // clang-format off
    const SelectCase cases[] = {
        {-1, true,  0xFE, true},
        {-1, true,  0xE0, false},
        {3,  true,  0xE3, true},
        {3,  true,  0xE4, false},
        {3,  true,  0xFE, true},
        {3,  false, 0xFE, false},
        {29, true,  0xFD, true},
        {3,  true,  0xDF, false},
    };
    // clang-format on
    for (const SelectCase& c : cases)
        EXPECT_EQ(answersSelect(c.byte, c.busAddress, c.answersPointToPoint), c.answered)
            << c.busAddress << " " << std::hex << int(c.byte);
}

}  // namespace
}  // namespace emu::vobus
