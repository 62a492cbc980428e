#include <gtest/gtest.h>
#include <poll.h>

#include "DeviceEmulator.h"
#include "RawSerialPort.h"
#include "VoBusDeviceFrames.h"

namespace emu {
namespace {

using namespace std::chrono_literals;
using vobus::Bytes;
using vobus::Memory;

const Bytes kSelect{vobus::kPointToPointSelect};
const Bytes kReady{vobus::kReady};
const Bytes kAck{vobus::kAck};
const Bytes kNak{vobus::kNak};

// A platform-8 device and a port opened on its device name, as a PC has it.
class EmulatorLine : public ::testing::Test {
protected:
    Bytes exchange(const Bytes& request, std::size_t replyLength) {
        EXPECT_EQ(port.exchange(kSelect, 1), kReady);
        return port.exchange(request, replyLength);
    }
    Bytes command(DeviceCommand c) {
        return exchange(
            *vobus::commandRequest(c, device.profile().commandSet, device.profile().guards), 1);
    }
    Bytes eepromWrite(int address, const Bytes& data) {
        return exchange(
            vobus::writeRequest(Memory::Eeprom, address, data, vobus::AddressLayout::Long), 1);
    }
    Bytes eepromRead(int address, int count) {
        return exchange(
            vobus::readRequest(Memory::Eeprom, address, count, vobus::AddressLayout::Long),
            static_cast<std::size_t>(count) + 2);
    }

    DeviceEmulator device{DeviceProfile::ofPlatform(8)};
    RawSerialPort port{device.devicePath()};
};

TEST_F(EmulatorLine, SelectReadyRequestReplyAndTheirLog) {
    EXPECT_EQ(exchange({0x81, 0x41, 0xC2}, 3), (Bytes{0x06, 160, 0xA6}));
    const auto entries = device.frameLog().entries();
    ASSERT_EQ(entries.size(), 4u) << device.frameLog().dump();
    const Direction directions[] = {Direction::Received, Direction::Sent, Direction::Received,
                                    Direction::Sent};
    const Bytes frames[] = {kSelect, kReady, {0x81, 0x41, 0xC2}, {0x06, 160, 0xA6}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].direction, directions[i]) << i;
        EXPECT_EQ(entries[i].bytes, frames[i]) << i;
    }
    EXPECT_EQ(device.frameLog().frames(Direction::Sent),
              (std::vector<Bytes>{kReady, {0x06, 160, 0xA6}}));
}

TEST_F(EmulatorLine, PortClosedBetweenTransfersDoesNotDisturbTheDevice) {
    device.setRam(1296, Bytes{1, 2, 3, 4});
    for (int transfer = 0; transfer < 3; ++transfer) {
        RawSerialPort again(device.devicePath());
        ASSERT_EQ(again.exchange(kSelect, 1), kReady);
        EXPECT_EQ(again.exchange({0xCC, 0x05, 0x10, 0xE1}, 6), vobus::readReply(Bytes{1, 2, 3, 4}));
    }
}

TEST_F(EmulatorLine, WritesOverTheLineLandInTheDevice) {
    EXPECT_EQ(exchange({0x49, 0x04, 0x00, 0x05, 0x52}, 1), kAck);
    EXPECT_EQ(device.ram(1024), 5);
    device.setEepromLocked(false);
    EXPECT_EQ(eepromWrite(0x1F00, {1, 2, 3, 4}), kAck);
    EXPECT_EQ(device.eeprom(0x1F00, 4), (Bytes{1, 2, 3, 4}));
}

TEST(EmulatorEeprom, AddressesBeyondTheSizeFoldOntoTheEeprom) {
    DeviceProfile profile = DeviceProfile::ofPlatform(7);
    profile.eepromSize = 1024;
    DeviceEmulator device(profile);
    device.setEepromLocked(false);
    RawSerialPort port(device.devicePath());
    auto exchange = [&](const Bytes& request, std::size_t replyLength) {
        EXPECT_EQ(port.exchange(kSelect, 1), kReady);
        return port.exchange(request, replyLength);
    };
    const auto layout = vobus::AddressLayout::Long;
    EXPECT_EQ(exchange(vobus::writeRequest(Memory::Eeprom, 0x0405, Bytes{0xAB, 0xCD}, layout), 1),
              kAck);
    EXPECT_EQ(device.eeprom(5, 2), (Bytes{0xAB, 0xCD}));
    EXPECT_EQ(exchange(vobus::readRequest(Memory::Eeprom, 0xFC05, 2, layout), 4),
              vobus::readReply(Bytes{0xAB, 0xCD}));
    // The size code of a 1024-byte EEPROM, at its place and folded from the top.
    EXPECT_EQ(exchange(vobus::readRequest(Memory::Eeprom, 0xFFE9, 1, layout), 3),
              vobus::readReply(Bytes{0}));
}

TEST_F(EmulatorLine, LockedEepromRefusesWritesOverTheLine) {
    EXPECT_EQ(eepromWrite(0x40, {0x11}), kNak);
    EXPECT_EQ(device.eeprom(0x40), 0xFF);
    EXPECT_EQ(command(DeviceCommand::UnlockEeprom), kAck);
    EXPECT_FALSE(device.eepromLocked());
    EXPECT_EQ(eepromWrite(0x40, {0x11}), kAck);
    EXPECT_EQ(command(DeviceCommand::LockEeprom), kAck);
    EXPECT_EQ(eepromWrite(0x40, {0x22}), kNak);
    EXPECT_EQ(eepromRead(0x40, 1), vobus::readReply(Bytes{0x11}));
    EXPECT_EQ(device.commandCount(DeviceCommand::UnlockEeprom), 1);
}

TEST_F(EmulatorLine, StationAddressSelectsOverTheLine) {
    device.setBusAddress(3);
    // Another station's select goes unanswered: the next byte to come is the
    // answer to the device's own select.
    port.send(Bytes{0xE4});
    EXPECT_EQ(port.exchange({0xE3}, 1), kReady);
    EXPECT_EQ(port.exchange({0x81, 0x41, 0xC2}, 3), (Bytes{0x06, 160, 0xA6}));
}

struct FaultCase {
    const char* name;
    Fault fault;
    Bytes afterSelect;   // empty: the exchange ends there and no request is sent
    Bytes afterRequest;  // empty: nothing comes back
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Read of RAM 0x100..0x101 holding 0x12, 0x34: clean reply 06 12 34 4C.
// clang-format off
const FaultCase kFaultCases[] = {
    {"Clean",            {FaultKind::None},                    kReady,   {0x06, 0x12, 0x34, 0x4C}},
    {"NoReady",          {FaultKind::NoReady},                 {},       {}},
    {"WrongReady",       {FaultKind::WrongReady},              {0x15},   {}},
    {"WrongReadyGiven",  {FaultKind::WrongReady, 0ms, {0x06}}, {0x06},   {}},
    {"LateReady",        {FaultKind::LateReady, 20ms},         kReady,   {0x06, 0x12, 0x34, 0x4C}},
    {"NoReply",          {FaultKind::NoReply},                 kReady,   {}},
    {"WrongAck",         {FaultKind::WrongAck},                kReady,   {0x15, 0x12, 0x34, 0x4C}},
    {"WrongAckGiven",    {FaultKind::WrongAck, 0ms, {0xDF}},   kReady,   {0xDF, 0x12, 0x34, 0x4C}},
    {"BadChecksum",      {FaultKind::BadChecksum},             kReady,   {0x06, 0x12, 0x34, 0x4D}},
    {"ShortReply",       {FaultKind::ShortReply},              kReady,   {0x06, 0x12, 0x34}},
    {"LongReply",        {FaultKind::LongReply},               kReady,   {0x06, 0x12, 0x34, 0x4C, 0x00}},
    {"GarbageBefore",    {FaultKind::GarbageBefore},           kReady,   {0xFF, 0x00, 0x06, 0x12, 0x34, 0x4C}},
    {"GarbageGiven",     {FaultKind::GarbageBefore, 0ms, {0xDF}}, kReady, {0xDF, 0x06, 0x12, 0x34, 0x4C}},
    {"SlowBytes",        {FaultKind::SlowBytes, 5ms},          kReady,   {0x06, 0x12, 0x34, 0x4C}},
    {"LateReply",        {FaultKind::LateReply, 20ms},         kReady,   {0x06, 0x12, 0x34, 0x4C}},
};
// clang-format on

class FaultOverTheLine : public EmulatorLine, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultOverTheLine, DisturbsExactlyOneExchange) {
    const FaultCase& c = GetParam();
    const Bytes request = vobus::readRequest(Memory::Ram, 0x100, 2, vobus::AddressLayout::Long);
    device.setRam(0x100, Bytes{0x12, 0x34});
    device.injectFault(c.fault);

    port.send(kSelect);
    if (!c.afterSelect.empty()) {
        EXPECT_EQ(port.receive(c.afterSelect.size()), c.afterSelect);
    }
    if (c.afterSelect == kReady) {
        port.send(request);
        if (!c.afterRequest.empty()) {
            EXPECT_EQ(port.receive(c.afterRequest.size()), c.afterRequest);
        }
    }
    // Whatever the fault left on the line would come before the next ready byte.
    EXPECT_EQ(exchange(request, 4), (Bytes{0x06, 0x12, 0x34, 0x4C})) << device.frameLog().dump();
    EXPECT_EQ(device.pendingFaults(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultOverTheLine, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatorLine, FaultForSeveralExchangesSilencesThatManySelects) {
    device.injectFault({FaultKind::NoReady}, 3);
    EXPECT_EQ(port.exchange({0xFE, 0xFE, 0xFE, 0xFE}, 1), kReady);
    ASSERT_TRUE(device.frameLog().waitForSize(5, 3s));
    EXPECT_EQ(device.frameLog().frames(Direction::Received),
              (std::vector<Bytes>{kSelect, kSelect, kSelect, kSelect}));
}

TEST_F(EmulatorLine, WrongAckOnAWriteStillStoresIt) {
    device.injectFault({FaultKind::WrongAck});
    EXPECT_EQ(exchange({0x49, 0x04, 0x00, 0x05, 0x52}, 1), kNak);
    EXPECT_EQ(device.ram(1024), 5);
}

TEST_F(EmulatorLine, VerifyMismatchCorruptsTheNextEepromWriteOnly) {
    device.injectFault({FaultKind::VerifyMismatch});
    EXPECT_EQ(command(DeviceCommand::UnlockEeprom), kAck);
    EXPECT_EQ(eepromWrite(0x1F00, {1, 2, 3, 4}), kAck);
    EXPECT_EQ(eepromRead(0x1F00, 4), vobus::readReply(Bytes{0xFE, 0xFD, 0xFC, 0xFB}));
    EXPECT_EQ(eepromWrite(0x1F00, {1, 2, 3, 4}), kAck);
    EXPECT_EQ(eepromRead(0x1F00, 4), vobus::readReply(Bytes{1, 2, 3, 4}));
}

TEST_F(EmulatorLine, SlowReplyHoldsBackTheBytesAfterTheFirst) {
    // A long pause, so that nothing but the fault can explain the missing
    // bytes; the emulator's stop cuts it short when the test ends.
    device.injectFault({FaultKind::SlowBytes, 60s});
    ASSERT_EQ(port.exchange(kSelect, 1), kReady);
    EXPECT_EQ(port.exchange({0x81, 0x41, 0xC2}, 1), Bytes{0x06});
    EXPECT_EQ(port.waiting(), 0u);
}

TEST_F(EmulatorLine, LateReplyHoldsBackTheWholeReply) {
    device.injectFault({FaultKind::LateReply, 60s});
    ASSERT_EQ(port.exchange(kSelect, 1), kReady);
    EXPECT_EQ(port.exchange({0x81, 0x41, 0xC2}, 1, 200ms), Bytes{});
}

TEST_F(EmulatorLine, LateReadyHoldsBackTheReadyByte) {
    device.injectFault({FaultKind::LateReady, 60s});
    EXPECT_EQ(port.exchange(kSelect, 1, 200ms), Bytes{});
}

TEST_F(EmulatorLine, PacingHoldsEachByteForTheLinesCharacterTime) {
    // At 50 baud a character takes 200 ms, and the select must arrive before
    // the ready byte can leave.
    port.setLineSettings({50, 'n', 8, 1});
    device.setPacing(true);
    EXPECT_EQ(device.lineSettings()->text(), "50,n,8,1");
    EXPECT_EQ(port.exchange(kSelect, 1, 100ms), Bytes{});
    EXPECT_EQ(port.receive(1), kReady);
}

TEST_F(EmulatorLine, IncompleteRequestIsDroppedAfterTheFrameGap) {
    ASSERT_EQ(port.exchange(kSelect, 1), kReady);
    port.send(Bytes{0xCC, 0x05});
    // select, ready, and the dropped request once the line has been quiet long enough
    ASSERT_TRUE(device.frameLog().waitForSize(3, 10s));
    EXPECT_EQ(device.frameLog().entries()[2].note, "incomplete request");
    EXPECT_EQ(exchange({0x81, 0x41, 0xC2}, 3), (Bytes{0x06, 160, 0xA6}));
}

TEST_F(EmulatorLine, UnpluggedDeviceHangsUpAndComesBackUnderTheSameName) {
    const std::string name = device.devicePath();
    device.setRam(1024, Bytes{0x77});
    device.unplug();
    EXPECT_FALSE(device.isPlugged());
    pollfd in{port.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&in, 1, 3000), 1);
    EXPECT_NE(in.revents & (POLLHUP | POLLERR), 0);
    EXPECT_THROW(RawSerialPort{name}, std::system_error);

    device.plugBack();
    EXPECT_EQ(device.devicePath(), name);
    RawSerialPort again(name);
    ASSERT_EQ(again.exchange(kSelect, 1), kReady);
    EXPECT_EQ(again.exchange({0xC9, 0x04, 0x00, 0xCD}, 3), vobus::readReply(Bytes{0x77}));
}

// The cable moved to another unit while the port stays open: the line
// answers as that unit from the next exchange, what is written lands on the
// line's device, and the other unit keeps what it held.
TEST_F(EmulatorLine, MovingTheCableAnswersAsTheOtherUnitOnTheOpenLine) {
    ASSERT_EQ(exchange({0x81, 0x41, 0xC2}, 3), (Bytes{0x06, 160, 0xA6}));
    DeviceEmulator other{DeviceProfile::ofPart(0xA8)};
    other.setEeprom(100, Bytes{0x55});
    device.moveCableTo(other);
    EXPECT_EQ(device.frameLog().size(), 0u);
    EXPECT_EQ(exchange({0x81, 0x41, 0xC2}, 3), vobus::readReply(Bytes{0xA8}));
    EXPECT_EQ(eepromRead(100, 1), vobus::readReply(Bytes{0x55}));
    EXPECT_TRUE(device.eepromLocked());
    device.setEepromLocked(false);
    ASSERT_EQ(eepromWrite(100, Bytes{0x66}), kAck);
    EXPECT_EQ(device.eeprom(100), 0x66);
    EXPECT_EQ(other.eeprom(100), 0x55);
}

// The cable off the unit on its way to another, as a hand moves it: the
// line stays open, what is sent meanwhile is lost, half a request among it,
// and nothing answers; on the next unit the line answers a whole request
// at once, with nothing of what was lost glued to it.
TEST_F(EmulatorLine, APulledCableLosesWhatIsSentUntilItIsOnAUnit) {
    device.pullCable();
    EXPECT_TRUE(device.isCableOut());
    port.send(kSelect);
    port.send(Bytes{0x81, 0x41});
    const auto lost = [&] {
        std::size_t bytes = 0;
        for (const FrameLogEntry& entry : device.frameLog().entries()) bytes += entry.bytes.size();
        return bytes;
    };
    for (std::size_t seen = 0; lost() < 3; ++seen)
        ASSERT_TRUE(device.frameLog().waitForSize(seen + 1, 10s)) << device.frameLog().dump();
    for (const FrameLogEntry& entry : device.frameLog().entries()) {
        EXPECT_EQ(entry.direction, Direction::Received);
        EXPECT_EQ(entry.note, "lost: the cable is off the unit");
    }
    EXPECT_EQ(port.waiting(), 0u);

    DeviceEmulator other{DeviceProfile::ofPart(0xA8)};
    device.moveCableTo(other);
    EXPECT_FALSE(device.isCableOut());
    EXPECT_EQ(exchange({0x81, 0x41, 0xC2}, 3), vobus::readReply(Bytes{0xA8}));
}

// The cable comes off while an answer is on its way (its ready byte held by
// the unit's delay, or a reply whose bytes leave slowly): the frame log,
// which holds the answer from the moment the unit made it, follows it with
// the bytes that never left; the line is free at once for what comes in the
// gap, which is lost, and the unit the cable reaches next answers alone.
TEST(EmulatorCableMove, AnAnswerTheMoveCutIsMarkedInTheFrameLog) {
    struct Case {
        const char* name;
        Fault fault;
        bool atTheSelect;  // the ready byte is held; otherwise the reply leaves part way
        Bytes arrived;     // of the answer, before the cable came off
        Bytes neverSent;
    };
    const Bytes read{0x81, 0x41, 0xC2};
    const Case cases[] = {
        {"ReadyByteHeld", {FaultKind::LateReady, 60s}, true, {}, kReady},
        {"ReplyPartWay", {FaultKind::SlowBytes, 60s}, false, {0x06}, {160, 0xA6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceEmulator unit{DeviceProfile::ofPlatform(8)};
        RawSerialPort port{unit.devicePath()};
        unit.injectFault(c.fault);
        std::size_t made = 2;  // the select and its ready byte
        if (c.atTheSelect) {
            port.send(kSelect);
            ASSERT_TRUE(unit.frameLog().waitForSize(made, 10s)) << unit.frameLog().dump();
        } else {
            ASSERT_EQ(port.exchange(kSelect, 1), kReady);
            ASSERT_EQ(port.exchange(read, c.arrived.size()), c.arrived);
            made = 4;
        }
        unit.pullCable();
        ASSERT_TRUE(unit.frameLog().waitForSize(made + 1, 10s)) << unit.frameLog().dump();
        std::vector<FrameLogEntry> entries = unit.frameLog().entries();
        ASSERT_EQ(entries.size(), made + 1) << unit.frameLog().dump();
        Bytes whole = c.arrived;
        whole.insert(whole.end(), c.neverSent.begin(), c.neverSent.end());
        EXPECT_EQ(entries[made - 1].direction, Direction::Sent);
        EXPECT_EQ(entries[made - 1].bytes, whole);
        EXPECT_EQ(entries[made].direction, Direction::Sent);
        EXPECT_EQ(entries[made].bytes, c.neverSent);
        EXPECT_EQ(entries[made].note, DeviceEmulator::kCutByTheCableMove);

        port.send(kSelect);
        ASSERT_TRUE(unit.frameLog().waitForSize(made + 2, 10s)) << unit.frameLog().dump();
        EXPECT_EQ(unit.frameLog().entries()[made + 1].note, "lost: the cable is off the unit");
        DeviceEmulator other{DeviceProfile::ofPart(0xA8)};
        unit.moveCableTo(other);
        EXPECT_EQ(port.exchange(kSelect, 1), kReady);
        EXPECT_EQ(port.exchange(read, 3), vobus::readReply(Bytes{0xA8}));
        EXPECT_EQ(port.waiting(), 0u);
    }
}

}  // namespace
}  // namespace emu
