/*
 * Drives a VoBusResponder byte by byte through a small Responder harness that has no serial line.
 * Each test checks what the responder sends back and what it leaves in DeviceState, FaultQueue and
 * FrameLog. An exchange first sends the select byte and expects a lone ready byte, then sends the
 * request and collects every transmission that comes back. The tests cover reads and writes per
 * platform, refused checksums and guards, the EEPROM lock, select handling, the ready delay, the
 * quiet-line reset, station addressing and injected faults.
 */
#include <gtest/gtest.h>

#include "VoBusResponder.h"

namespace emu {
namespace {

using vobus::Bytes;
using vobus::Memory;

// The responder without a line: bytes in, what the device would send out.
class Responder {
public:
    // The state is sized from profile.eepromSize at construction, so a later change to the
    // profile's size must be made on the state as well, as the platform 6 test does.
    explicit Responder(DeviceProfile profile) : profile(profile), state(profile.eepromSize) {
        state.setPart(profile.part);
    }

    // Each byte goes to receive in turn, and a byte that yields a transmission adds its bytes to
    // the result. The delay a transmission carries is dropped here, so timing can only be checked
    // by calling receive directly.
    Bytes feed(const Bytes& bytes) {
        Bytes out;
        for (std::uint8_t b : bytes)
            if (const auto t = responder.receive(b))
                out.insert(out.end(), t->bytes.begin(), t->bytes.end());
        return out;
    }
    // Select, then the request; what came back after the ready byte.
    Bytes exchange(const Bytes& request) {
        EXPECT_EQ(feed({vobus::kPointToPointSelect}), Bytes{vobus::kReady});
        return feed(request);
    }
    Bytes command(DeviceCommand c, const vobus::GuardBytes& guards) {
        return exchange(*vobus::commandRequest(c, profile.commandSet, guards));
    }

    DeviceProfile profile;
    DeviceState state;
    FaultQueue faults;
    FrameLog log;
    // Declared last because members are built in declaration order, so state, profile, faults and
    // log exist before the responder is constructed from them. Tests that edit profile or state
    // afterwards expect the responder to see those edits.
    VoBusResponder responder{state, profile, faults, log};
};

TEST(VoBusResponder, ReadsEachMemoryInItsPlatformsLayout) {
    Responder p6(DeviceProfile::ofPlatform(6));
    p6.profile.eepromSize = 512;
    p6.state.setEepromSize(512);
    p6.state.writeEeprom(504, Bytes{1, 2, 3, 4, 5, 6});
    p6.state.writeRam(300, Bytes{0xAB, 0xCD});
    // Both replies hold just the bytes the test wrote: six from EEPROM 504 and two from RAM 300.
    EXPECT_EQ(p6.exchange({0x8E, 0xFC, 0x8A}), vobus::readReply(Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(p6.exchange({0xC2, 0x2C, 0xEE}), vobus::readReply(Bytes{0xAB, 0xCD}));

    Responder p8(DeviceProfile::ofPlatform(8));
    p8.state.writeRam(1296, Bytes{9, 8, 7, 6});
    EXPECT_EQ(p8.exchange({0xCC, 0x05, 0x10, 0xE1}), vobus::readReply(Bytes{9, 8, 7, 6}));
    // The frame log test names this request a one-byte read of RAM 65; the test writes nothing
    // there before it reads 160.
    EXPECT_EQ(p8.exchange({0x81, 0x41, 0xC2}), vobus::readReply(Bytes{160}));
}

TEST(VoBusResponder, WritesLandAtTheDecodedAddress) {
    Responder p8(DeviceProfile::ofPlatform(8));
    p8.state.setEepromLocked(false);
    EXPECT_EQ(p8.exchange({0x49, 0x04, 0x00, 0x05, 0x52}), Bytes{vobus::kAck});
    EXPECT_EQ(p8.exchange({0x0C, 0x1F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x35}), Bytes{vobus::kAck});
    // The acks alone do not show where the bytes went; these reads confirm that RAM 1024 and
    // EEPROM 0x1F00 hold them.
    EXPECT_EQ(p8.state.ram(1024), 5);
    EXPECT_EQ(p8.state.readEeprom(0x1F00, 4), (Bytes{1, 2, 3, 4}));

    Responder p5(DeviceProfile::ofPlatform(5));
    p5.state.setEepromLocked(false);
    EXPECT_EQ(p5.exchange(vobus::writeRequest(Memory::Eeprom, 100, Bytes{7, 7},
                                              vobus::AddressLayout::Short)),
              Bytes{vobus::kAck});
    EXPECT_EQ(p5.state.readEeprom(100, 2), (Bytes{7, 7}));
}

TEST(VoBusResponder, RequestWithWrongChecksumIsRefusedAndNotCarriedOut) {
    Responder device(DeviceProfile::ofPlatform(7));
    EXPECT_EQ(device.exchange({0x02, 0x0C, 0x34, 0x12, 0x55}), Bytes{vobus::kNak});
    // RAM the unit never wrote reads 0, so two zeros show that the refused write left nothing
    // behind.
    EXPECT_EQ(device.state.readRam(12, 2), (Bytes{0, 0}));
}

TEST(VoBusResponder, LockedEepromRefusesWritesUntilUnlocked) {
    Responder device(DeviceProfile::ofPlatform(8));
    const auto guards = device.profile.guards;
    const Bytes write =
        vobus::writeRequest(Memory::Eeprom, 0x100, Bytes{0x42}, vobus::AddressLayout::Long);
    EXPECT_EQ(device.exchange(write), Bytes{vobus::kNak});
    // Unwritten EEPROM reads 0xFF, and the unit starts with its EEPROM locked.
    EXPECT_EQ(device.state.eeprom(0x100), 0xFF);
    EXPECT_EQ(device.command(DeviceCommand::UnlockEeprom, guards), Bytes{vobus::kAck});
    EXPECT_EQ(device.exchange(write), Bytes{vobus::kAck});
    EXPECT_EQ(device.state.eeprom(0x100), 0x42);
    EXPECT_EQ(device.command(DeviceCommand::LockEeprom, guards), Bytes{vobus::kAck});
    EXPECT_TRUE(device.state.eepromLocked());
}

TEST(VoBusResponder, CommandWithWrongGuardIsRefusedAndChangesNothing) {
    Responder device(DeviceProfile::ofPlatform(7));
    vobus::GuardBytes wrong = device.profile.guards;
    ++wrong.unlockEeprom;
    EXPECT_EQ(device.command(DeviceCommand::UnlockEeprom, wrong), Bytes{vobus::kNak});
    EXPECT_TRUE(device.state.eepromLocked());
    // The refused command is neither applied nor counted.
    EXPECT_EQ(device.state.commandCount(DeviceCommand::UnlockEeprom), 0);
}

TEST(VoBusResponder, FirstSetDeviceIgnoresSecondSetCommandAndStaysAvailable) {
    Responder device(DeviceProfile::ofPlatform(6));
    // The unit sends nothing for this command, neither ack nor nak, and the following command
    // shows it still accepts requests.
    EXPECT_EQ(device.exchange({0x91, 0x00, 0x91}), Bytes{});
    EXPECT_EQ(device.command(DeviceCommand::EepromToRam, {}), Bytes{vobus::kAck});
    EXPECT_EQ(device.state.commandCount(DeviceCommand::EepromToRam), 1);
}

TEST(VoBusResponder, RequestWithoutSelectIsIgnored) {
    Responder device(DeviceProfile::ofPlatform(8));
    // Without a select the bytes are dropped whole and leave no open frame, so the same request
    // after a select is answered normally.
    EXPECT_EQ(device.feed({0x81, 0x41, 0xC2}), Bytes{});
    EXPECT_EQ(device.exchange({0x81, 0x41, 0xC2}), vobus::readReply(Bytes{160}));
}

TEST(VoBusResponder, RepeatedSelectIsAnsweredAgain) {
    Responder device(DeviceProfile::ofPlatform(8));
    // A second select is answered again rather than taken as request data.
    EXPECT_EQ(device.feed({0xFE, 0xFE}), (Bytes{vobus::kReady, vobus::kReady}));
    EXPECT_EQ(device.feed({0x81, 0x41, 0xC2}), vobus::readReply(Bytes{160}));
}

TEST(VoBusResponder, ASlowUnitSendsItsReadyByteLateAfterEverySelect) {
    DeviceProfile profile = DeviceProfile::ofPlatform(8);
    profile.readyAfter = std::chrono::milliseconds(25);
    Responder r(profile);
    for (int i = 0; i < 2; ++i) {
        // receive is called directly because feed discards the delay, and both selects must carry
        // the full 25 ms.
        const auto t = r.responder.receive(vobus::kPointToPointSelect);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->bytes, Bytes{vobus::kReady});
        EXPECT_EQ(t->before, std::chrono::milliseconds(25));
    }
}

TEST(VoBusResponder, IncompleteRequestIsDroppedWhenTheLineFallsQuiet) {
    Responder device(DeviceProfile::ofPlatform(8));
    // Only the first two bytes of a four-byte request reach the unit, which leaves a frame open.
    EXPECT_EQ(device.feed({0xFE, 0xCC, 0x05}), Bytes{vobus::kReady});
    EXPECT_TRUE(device.responder.inFrame());
    device.responder.lineQuiet();
    EXPECT_FALSE(device.responder.inFrame());
    // The rest of the old request is no select; the next exchange is clean.
    EXPECT_EQ(device.feed({0x10, 0xE1}), Bytes{});
    EXPECT_EQ(device.exchange({0x81, 0x41, 0xC2}), vobus::readReply(Bytes{160}));
    // Entries 0 and 1 are the select and the ready byte, so entry 2 is the dropped request.
    EXPECT_EQ(device.log.entries()[2].note, "incomplete request");
}

TEST(VoBusResponder, StationAnswersOnlyItsOwnSelect) {
    DeviceProfile profile = DeviceProfile::ofPlatform(8);
    profile.busAddress = 3;
    Responder device(profile);
    EXPECT_EQ(device.feed({0xE4, 0xE0}), Bytes{});
    EXPECT_EQ(device.feed({0xE3}), Bytes{vobus::kReady});
    device.responder.lineQuiet();
    device.profile.answersPointToPoint = false;
    EXPECT_EQ(device.feed({0xFE}), Bytes{});
}

TEST(VoBusResponder, FrameLogNamesWhatTheDeviceMadeOfEachFrame) {
    Responder device(DeviceProfile::ofPlatform(8));
    // One queued fault marks the select, the request and the reply of the next exchange, but not
    // the ready byte. The stray 0x33 after it, sent without a select, is logged as ignored and
    // unmarked.
    device.faults.push({FaultKind::BadChecksum});
    device.exchange({0x81, 0x41, 0xC2});
    device.feed({0x33});
    const auto entries = device.log.entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].note, "select [bad checksum]");
    EXPECT_EQ(entries[1].note, "ready");
    EXPECT_EQ(entries[2].note, "read RAM 65 x1 [bad checksum]");
    EXPECT_EQ(entries[3].note, "reply [bad checksum]");
    EXPECT_EQ(entries[3].bytes, (Bytes{0x06, 160, 0xA7}));
    EXPECT_EQ(entries[4].note, "ignored");
}

// A refused request is not carried out: the unit's RAM keeps what it held,
// and the next exchange is carried out again.
TEST(VoBusResponder, ARefusedRequestIsNotCarriedOut) {
    Responder device(DeviceProfile::ofPlatform(8));
    const Bytes write =
        vobus::writeRequest(vobus::Memory::Ram, 300, Bytes{0x5A}, vobus::AddressLayout::Long);
    // The fault is used up by one exchange: the first write is refused and leaves RAM 300 at 0,
    // while the repeat is acknowledged and applied.
    device.faults.push({FaultKind::Refused});
    EXPECT_EQ(device.exchange(write), Bytes{vobus::kNak});
    EXPECT_EQ(device.state.ram(300), 0);
    EXPECT_EQ(device.log.entries()[2].note, "request [refused]");
    EXPECT_EQ(device.exchange(write), Bytes{vobus::kAck});
    EXPECT_EQ(device.state.ram(300), 0x5A);
}

}  // namespace
}  // namespace emu
