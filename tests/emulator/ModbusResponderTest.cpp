#include <gtest/gtest.h>

#include <string>

#include "ModbusResponder.h"

namespace emu {
namespace {

using modbus::Bytes;

Bytes join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A central unit's responder without a line: bytes in, what the unit would
// send out; silence() stands for the line falling quiet after them.
class Unit {
public:
    explicit Unit(int busAddress = 1) {
        profile.protocol = Protocol::Modbus;
        profile.busAddress = busAddress;
        state.setInputRegister(7, 215);
    }

    Bytes feed(const Bytes& bytes) {
        Bytes out;
        for (std::uint8_t b : bytes)
            if (const auto t = responder.receive(b)) out = join(out, t->bytes);
        return out;
    }
    Bytes silence() {
        const auto t = responder.lineQuiet();
        return t ? t->bytes : Bytes{};
    }
    // The bytes, then the silence after them: what the unit answers.
    Bytes frame(const Bytes& bytes) {
        const Bytes early = feed(bytes);
        return join(early, silence());
    }

    DeviceProfile profile = DeviceProfile::ofPlatform(8);
    DeviceState state{profile.eepromSize};
    FaultQueue faults;
    FrameLog log;
    ModbusResponder responder{state, profile, faults, log};
};

const Bytes kReadTemp1 = modbus::withCrc({1, 4, 0, 7, 0, 1});
const Bytes kTemp1 = modbus::readReply(1, 4, Bytes{0, 215});

TEST(ModbusResponder, NoiseBeforeARequestCostsOnlyTheNoise) {
    const Bytes noises[] = {{0x55},
                            {0x00},
                            {0x01},
                            {0x03},
                            {0x04},
                            {0xFE},
                            {0xFF, 0x01, 0x04},
                            modbus::withCrc({1, 4, 0, 7})};
    for (const Bytes& noise : noises) {
        Unit unit;
        EXPECT_EQ(unit.feed(join(noise, kReadTemp1)), kTemp1) << unit.log.dump();
        EXPECT_FALSE(unit.responder.inFrame());
        EXPECT_EQ(unit.log.entries().front().bytes, noise);
        EXPECT_EQ(unit.log.entries().front().note, "not a request");
    }
}

// A frame the unit does not take ends at the silence after it and is
// answered with its exception; the next request, without a pause, is
// answered as ever.
TEST(ModbusResponder, RefusesWhatTheUnitCannotDoWithItsException) {
    struct Case {
        const char* name;
        Bytes request;  // without the CRC
        std::uint8_t exception;
    };
    const Case cases[] = {
        {"read coils", {1, 0x01, 0, 0, 0, 8}, 1},
        {"read discrete inputs", {1, 0x02, 0, 0, 0, 8}, 1},
        {"read exception status", {1, 0x07}, 1},
        {"diagnostics, echo", {1, 0x08, 0, 0, 0x12, 0x34}, 1},
        {"write registers", {1, 0x10, 0, 20, 0, 1, 2, 0x01, 0x5E}, 1},
        {"read device identification", {1, 0x2B, 0x0E, 0x01, 0x00}, 1},
        {"input register 1000", {1, 0x04, 0x03, 0xE8, 0, 1}, 2},
        {"input registers 31 and 32", {1, 0x04, 0, 31, 0, 2}, 2},
        {"holding register 32", {1, 0x03, 0, 32, 0, 1}, 2},
        {"write holding register 65535", {1, 0x06, 0xFF, 0xFF, 0, 1}, 2},
        {"write holding registers 30 to 33", {1, 0x06, 0, 30, 0, 1, 0, 2, 0, 3, 0, 4}, 2},
        {"read no register", {1, 0x03, 0, 0, 0, 0}, 3},
        {"read 126 registers", {1, 0x04, 0, 0, 0, 126}, 3},
        {"read 300 registers", {1, 0x03, 0, 0, 0x01, 0x2C}, 3},
        {"read of 10 bytes", {1, 0x03, 0, 0, 0, 1, 0, 0}, 3},
        {"write of an odd byte count", {1, 0x06, 0, 20, 0, 1, 7}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit unit;
        EXPECT_EQ(unit.frame(modbus::withCrc(c.request)),
                  modbus::exception(1, c.request[1], c.exception))
            << unit.log.dump();
        EXPECT_EQ(unit.feed(kReadTemp1), kTemp1);
        EXPECT_EQ(unit.state.holdingRegister(20), 0) << "nothing was written";
        EXPECT_EQ(unit.state.holdingRegister(65535), 0) << "nothing was written";
    }
}

TEST(ModbusResponder, ServesItsFirst32RegistersOfEachKindAndNoMore) {
    Unit unit;
    for (int r = 0; r < modbus::kRegisters; ++r)
        unit.state.setInputRegister(r, static_cast<std::uint16_t>(0x100 + r));
    Bytes all;
    for (int r = 0; r < modbus::kRegisters; ++r) all = join(all, {1, static_cast<std::uint8_t>(r)});
    EXPECT_EQ(unit.feed(modbus::withCrc({1, 4, 0, 0, 0, 32})), modbus::readReply(1, 4, all));
    EXPECT_EQ(unit.feed(modbus::withCrc({1, 4, 0, 0, 0, 33})), modbus::exception(1, 4, 2));

    EXPECT_EQ(unit.feed(modbus::withCrc({1, 6, 0, 31, 0xBE, 0xEF})), modbus::withCrc({1, 6}));
    EXPECT_EQ(unit.feed(modbus::withCrc({1, 3, 0, 31, 0, 1})),
              modbus::readReply(1, 3, Bytes{0xBE, 0xEF}));
    EXPECT_EQ(unit.feed(modbus::withCrc({1, 6, 0, 32, 0xBE, 0xEF})), modbus::exception(1, 6, 2));
    EXPECT_EQ(unit.state.holdingRegister(32), 0);
}

// The unit acknowledges a register write with its address, the function
// and their CRC; served for a standard master, it echoes a write of one
// register as a standard slave does. A write of more registers at once is
// the unit's own and is acknowledged either way.
TEST(ModbusResponder, AcknowledgesARegisterWriteOrEchoesItForAStandardMaster) {
    const Bytes one = modbus::withCrc({1, 6, 0, 20, 0x01, 0x5E});
    const Bytes two = modbus::withCrc({1, 6, 0, 20, 0x01, 0x5E, 0x01, 0x2C});
    for (const bool echoes : {false, true}) {
        SCOPED_TRACE(echoes ? "echoes" : "acknowledges");
        Unit unit;
        unit.profile.echoesRegisterWrite = echoes;
        EXPECT_EQ(unit.feed(one), echoes ? one : modbus::withCrc({1, 6}));
        EXPECT_EQ(unit.state.holdingRegister(20), 350);
        EXPECT_EQ(unit.feed(two), modbus::withCrc({1, 6}));
        EXPECT_EQ(unit.state.holdingRegister(21), 300);
    }
}

TEST(ModbusResponder, BytesWithAWrongCrcAreNoRequest) {
    struct Case {
        Bytes bytes;
        const char* note;
    };
    Bytes badCrc = kReadTemp1;
    ++badCrc.back();
    const Case cases[] = {
        {badCrc, "bad CRC"},
        {{1, 4, 0, 7}, "incomplete request"},
        {{1, 0x10, 0, 20, 0, 1}, "not a request"},
        {{0x55}, "not a request"},
    };
    for (const Case& c : cases) {
        Unit unit;
        unit.faults.push({FaultKind::NoReply}, 1);
        EXPECT_EQ(unit.frame(c.bytes), Bytes{});
        ASSERT_EQ(unit.log.size(), 1u);
        EXPECT_EQ(unit.log.entries()[0].note, c.note);
        EXPECT_FALSE(unit.responder.inFrame());
        EXPECT_EQ(unit.faults.pendingExchanges(), 1u) << "no exchange took place";
    }
}

// A refused request is not carried out: the register keeps what it held,
// and the next request is carried out again.
TEST(ModbusResponder, ARefusedRequestIsNotCarriedOutAndAnsweredWithAnException) {
    Unit unit;
    const Bytes write = modbus::withCrc({1, 6, 0, 20, 0xBE, 0xEF});
    unit.faults.push({FaultKind::Refused});
    EXPECT_EQ(unit.feed(write), modbus::exception(1, 6, 4));
    EXPECT_EQ(unit.state.holdingRegister(20), 0);
    EXPECT_EQ(unit.log.entries()[0].note, "request [refused]");
    EXPECT_EQ(unit.feed(write), modbus::withCrc({1, 6}));
    EXPECT_EQ(unit.state.holdingRegister(20), 0xBEEF);
}

TEST(ModbusFrameGap, ThreeAndAHalfCharactersUpTo19200Baud) {
    struct Case {
        LineSettings line;
        long long micros;
    };
    const Case cases[] = {
        {{9600, 'n', 8, 2}, 4011},  {{9600, 'n', 8, 1}, 3647},   {{19200, 'n', 8, 2}, 2006},
        {{38400, 'n', 8, 2}, 1750}, {{115200, 'n', 8, 1}, 1750}, {{0, 'n', 8, 1}, 1750},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modbus::frameGap(c.line).count(), c.micros) << c.line.text();
}

}  // namespace
}  // namespace emu
