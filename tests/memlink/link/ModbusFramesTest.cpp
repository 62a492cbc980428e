/*
 * Checks the Modbus frame code of the link without any port. The request builders must produce
 * exact bytes with their CRC, refuse requests their frame variant cannot carry, and map device ids
 * and byte addresses onto slave and register numbers. The judges sort replies into verdicts by
 * length, slave, function and CRC, and keep a cut-short answer apart from a refusal. The later
 * tests check how a write is echoed or read back, which decides when the link waits for more bytes
 * and where it reads back what it stored. Each test builds its own frames, and no test shares
 * state with another.
 */
#include <gtest/gtest.h>

#include <string>

#include "LinkTestSupport.h"
#include "memlink/link/ModbusFrames.h"

namespace MEMLINK_NS::test {
namespace {

// Passed to commandRequest for the commands that carry a confirmation; below, command 3 is shown
// to carry the second value and command 6 its text.
const ModbusFrames::Confirmations kConfirmations{0xA5, 0x3C, "RESTART", "TRANSPARENT", "POWERON"};

TEST(ModbusFrames, RequestsAreByteExact) {
    struct Case {
        const char* name;
        std::optional<QByteArray> frame;
        QByteArray expected;
    };
    // Each expected frame ends in its two CRC bytes. The reads at 258 send the address high byte
    // first (0x01, 0x02) and the count as one byte. The standard register reads carry register
    // numbers and register counts: byte address 10 with 4 bytes becomes register 5 with a count of
    // 2.
    const Case cases[] = {
        {"RAM read 4 at 258", ModbusFrames::readRequest(254, voRAM, 258, 4),
         bytes({0xFE, 0x44, 0x01, 0x02, 0x04, 0x48, 0x47})},
        {"EEPROM read 4 at 258", ModbusFrames::readRequest(254, voEEPROM, 258, 4),
         bytes({0xFE, 0x46, 0x01, 0x02, 0x04, 0x49, 0xFF})},
        {"FLASH read 4 at 258", ModbusFrames::readRequest(254, voFLASH, 258, 4),
         bytes({0xFE, 0x45, 0x01, 0x02, 0x04, 0x49, 0xBB})},
        {"input registers 5 and 6", ModbusFrames::readRequest(1, voMBIR, 10, 4),
         bytes({0x01, 0x04, 0x00, 0x05, 0x00, 0x02, 0x61, 0xCA})},
        {"holding register 1", ModbusFrames::readRequest(17, voMBHR, 2, 2),
         bytes({0x11, 0x03, 0x00, 0x01, 0x00, 0x01, 0xD7, 0x5A})},
        {"RAM write", ModbusFrames::writeRequest(254, voRAM, 0x0102, bytes({0xAA})),
         bytes({0xFE, 0x41, 0x01, 0x02, 0x01, 0xAA, 0x08, 0x19})},
        {"holding register write, standard",
         ModbusFrames::writeRequest(1, voMBHR, 2, bytes({0x00, 0x03})),
         bytes({0x01, 0x06, 0x00, 0x01, 0x00, 0x03, 0x98, 0x0B})},
        {"POWER OFF", ModbusFrames::commandRequest(254, 10, kConfirmations),
         bytes({0xFE, 0x47, 0xFF, 0x00, 0xC0, 0x29})},
        {"TRANSPARENT OFF", ModbusFrames::commandRequest(254, 8, kConfirmations),
         bytes({0xFE, 0x47, 0xFD, 0x00, 0xC1, 0x49})},
        {"EEPROMtoRAM", ModbusFrames::commandRequest(254, 0, kConfirmations),
         bytes({0xFE, 0x47, 0x02, 0x01, 0x00, 0xB9, 0x30})},
    };
    // An empty optional means the builder refused the request, so the case fails before its bytes
    // are compared.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.frame.has_value()) << c.name;
        // Comparing hex text makes a failing case print both frames readably.
        EXPECT_EQ(c.frame->toHex(' '), c.expected.toHex(' ')) << c.name;
    }
}

TEST(ModbusFrames, CommandFrameLengthsAndData) {
    // Expected frame size for each command from 0 to 10; a zero marks a command with no Modbus
    // frame, which must also have an empty name.
    const int lengths[] = {7, 0, 7, 7, 7, 0, 13, 17, 6, 13, 6};
    for (int command = 0; command <= 10; ++command) {
        const auto frame = ModbusFrames::commandRequest(254, command, kConfirmations);
        if (lengths[command] == 0) {
            EXPECT_FALSE(frame.has_value()) << command << " has no Modbus frame";
            EXPECT_TRUE(ModbusFrames::commandName(command).isEmpty());
            continue;
        }
        ASSERT_TRUE(frame.has_value()) << command;
        EXPECT_EQ(frame->size(), lengths[command]) << command;
        EXPECT_TRUE(ModbusFrames::crcOk(*frame, frame->size())) << command;
    }
    // The text confirmation goes out after its length byte: "RESTART" has 7 letters, hence \x07.
    EXPECT_EQ(ModbusFrames::commandRequest(254, 6, kConfirmations)->mid(2, 9),
              QByteArray("\x04\x07RESTART"));
    EXPECT_EQ(ModbusFrames::commandRequest(254, 3, kConfirmations)->mid(2, 3), bytes({1, 1, 0x3C}));
    // Command 11 lies past the table and yields no frame.
    EXPECT_FALSE(ModbusFrames::commandRequest(254, 11, kConfirmations));
    EXPECT_EQ(ModbusFrames::commandName(6), "RESTART");
    EXPECT_EQ(ModbusFrames::commandName(4), "IDtoEEPROM");
}

// Each request below must be refused with an empty optional rather than sent in some other form.
TEST(ModbusFrames, FramesTheVariantCannotCarry) {
    EXPECT_FALSE(ModbusFrames::writeRequest(254, voFLASH, 0, bytes({1})));
    EXPECT_FALSE(ModbusFrames::writeRequest(254, voMBIR, 0, bytes({1, 2})));
    EXPECT_FALSE(ModbusFrames::readRequest(254, voMBCOIL, 0, 2));
    // Half registers would land the bytes on the wrong addresses.
    EXPECT_FALSE(ModbusFrames::readRequest(254, voMBIR, 11, 2));
    EXPECT_FALSE(ModbusFrames::readRequest(254, voMBHR, 10, 3));
    EXPECT_FALSE(ModbusFrames::writeRequest(254, voMBHR, 3, bytes({1, 2})));
    // 0x10000 does not fit the two address bytes that a request carries.
    EXPECT_FALSE(ModbusFrames::readRequest(254, voRAM, 0x10000, 2));
}

TEST(ModbusFrames, SlaveAddressAndRegisterRounding) {
    // The default id -1 becomes slave 254, the ids 0 and 255 pass unchanged, and 300 yields no
    // address.
    EXPECT_EQ(ModbusFrames::slaveAddress(-1), 254);
    EXPECT_EQ(ModbusFrames::slaveAddress(0), 0);
    EXPECT_EQ(ModbusFrames::slaveAddress(255), 255);
    EXPECT_FALSE(ModbusFrames::slaveAddress(300));
    // These register counts are pinned exactly as shown, so any change to the rounding fails here
    // first.
    EXPECT_EQ(ModbusFrames::registers(5), 2);
    EXPECT_EQ(ModbusFrames::registers(7), 4);
    EXPECT_EQ(ModbusFrames::registers(1), 0);
    EXPECT_EQ(ModbusFrames::registers(3), 2);
}

TEST(ModbusFrames, RepliesAreJudgedByLength) {
    using R = ModbusFrames::ReadVerdict;
    // With its two CRC bytes this makes 7 bytes, count + 5 for a read of 2, which is the length a
    // good reply needs.
    QByteArray data = bytes({0xFE, 0x44, 0x02, 0x11, 0x22});
    ModbusFrames::appendCrc(data);
    QByteArray badCrc = data;
    // Index 6 is the last CRC byte, so only the CRC is broken.
    badCrc[6] = static_cast<char>(badCrc[6] + 1);
    EXPECT_EQ(ModbusFrames::judgeRead(data, 2, 0x44), R::Data);
    EXPECT_EQ(ModbusFrames::judgeRead(badCrc, 2, 0x44), R::BadCrc);
    // Two-byte replies are told apart by their first byte: the request's function gives an error
    // code, any other function a function error.
    EXPECT_EQ(ModbusFrames::judgeRead(bytes({0x44, 0x02}), 2, 0x44), R::ErrorCode);
    EXPECT_EQ(ModbusFrames::judgeRead(bytes({0x43, 0x02}), 2, 0x44), R::FunctionError);
    EXPECT_EQ(ModbusFrames::judgeRead(bytes({0xFE}), 2, 0x44), R::NoReply);
    // Zero bytes of a given size are judged by length alone: 5 bytes after a read of 4 is an
    // exception, and 6 bytes is neither.
    EXPECT_EQ(ModbusFrames::judgeRead(QByteArray(5, 0), 4, 0x44), R::Exception);
    EXPECT_EQ(ModbusFrames::judgeRead(QByteArray(6, 0), 4, 0x44), R::Other);

    using W = ModbusFrames::WriteVerdict;
    const QByteArray ramWrite = *ModbusFrames::writeRequest(254, voRAM, 1, bytes({5}));
    QByteArray ack = bytes({0xFE, 0x41});
    ModbusFrames::appendCrc(ack);
    QByteArray otherAck = bytes({0xFE, 0x43});
    ModbusFrames::appendCrc(otherAck);
    EXPECT_EQ(ModbusFrames::judgeWrite(ack, ramWrite), W::Acknowledged);
    EXPECT_EQ(ModbusFrames::judgeWrite(otherAck, ramWrite), W::WrongAck);
    // Slave and function decide a write acknowledgement; a bad CRC does not refuse it.
    EXPECT_EQ(ModbusFrames::judgeWrite(bytes({0xFE, 0x41, 0, 0}), ramWrite), W::Acknowledged)
        << "the two bytes after the function are not a CRC every firmware fills";
    EXPECT_EQ(ModbusFrames::judgeWrite(bytes({0x01, 0x41, 0, 0}), ramWrite), W::WrongAck)
        << "another slave's acknowledgement";
    // A 5-byte reply counts as a refusal, while 7 bytes, or 2 or 3 bytes short of an
    // acknowledgement, leave the write unproven.
    EXPECT_EQ(ModbusFrames::judgeWrite(QByteArray(5, 0), ramWrite), W::Refused);
    EXPECT_EQ(ModbusFrames::judgeWrite(QByteArray(7, 0), ramWrite), W::Unproven);
    EXPECT_EQ(ModbusFrames::judgeWrite(bytes({0x41, 0x02}), ramWrite), W::Unproven);
    EXPECT_EQ(ModbusFrames::judgeWrite(bytes({0xFE, 0x41, 0x00}), ramWrite), W::Unproven);
    EXPECT_EQ(ModbusFrames::judgeWrite(QByteArray(), ramWrite), W::NoReply);

    // A standard single-register write is confirmed by the device sending the request back
    // unchanged.
    const QByteArray regWrite = *ModbusFrames::writeRequest(1, voMBHR, 2, bytes({0, 3}));
    EXPECT_EQ(ModbusFrames::judgeWrite(regWrite, regWrite), W::Echoed);
    QByteArray wrongEcho = regWrite;
    // Byte 5 is the low data byte, so an echo carrying other data proves nothing.
    wrongEcho[5] = 4;
    EXPECT_EQ(ModbusFrames::judgeWrite(wrongEcho, regWrite), W::Unproven);

    using C = ModbusFrames::CommandVerdict;
    // Command 2 built with empty confirmations; its acknowledgement is the slave, function 0x47
    // and a CRC.
    const QByteArray lock = *ModbusFrames::commandRequest(0xFE, 2, {});
    QByteArray cmdAck = bytes({0xFE, 0x47});
    ModbusFrames::appendCrc(cmdAck);
    EXPECT_EQ(ModbusFrames::judgeCommand(cmdAck, lock), C::Acknowledged);
    // Unlike a write acknowledgement, a command acknowledgement must carry a good CRC.
    EXPECT_EQ(ModbusFrames::judgeCommand(bytes({0xFE, 0x47, 0, 0}), lock), C::BadCrc);
    EXPECT_EQ(ModbusFrames::judgeCommand(bytes({0xFE, 0x46, 0, 0}), lock), C::NotAck);
    EXPECT_EQ(ModbusFrames::judgeCommand(bytes({0x47, 0x03}), lock), C::ErrorCode);
    EXPECT_EQ(ModbusFrames::judgeCommand(bytes({0x46, 0x03}), lock), C::FunctionError);
    EXPECT_EQ(ModbusFrames::judgeCommand(QByteArray(5, 0), lock), C::Other);
}

// A reply cut short by the line (a cable pulled while it came) is the
// beginning of the answer the unit gave: it may have carried the request
// out, and nothing in it refuses the request. What the protocol sends to
// refuse one stays a refusal, however much of it came.
TEST(ModbusFrames, AnAnswerCutShortRefusesNothing) {
    using C = ModbusFrames::CommandVerdict;
    using W = ModbusFrames::WriteVerdict;
    // Three slaves, so the judge cannot pass by matching one fixed slave address.
    for (const uint8_t slave : {uint8_t{1}, uint8_t{29}, uint8_t{254}}) {
        SCOPED_TRACE("slave " + std::to_string(slave));
        for (const int command : {2, 3}) {
            const QByteArray request = *ModbusFrames::commandRequest(slave, command, {});
            // The acknowledgement is built as the judge expects it: the request's slave, the
            // command function and a CRC, 4 bytes in all.
            QByteArray ack = request.left(1);
            ack.append(static_cast<char>(ModbusFrames::CommandFunction));
            ModbusFrames::appendCrc(ack);
            // Every proper prefix of 1 to 3 bytes is Cut, never a refusal, because the unit may
            // have carried out the command.
            for (qsizetype n = 1; n < ack.size(); ++n)
                EXPECT_EQ(ModbusFrames::judgeCommand(ack.left(n), request), C::Cut) << n;
            EXPECT_EQ(ModbusFrames::judgeCommand(ack, request), C::Acknowledged);
            // Another slave's: no beginning of this one's acknowledgement.
            QByteArray others = ack.left(2);
            // Flipping one bit of the slave byte gives another slave, whose two bytes do not begin
            // this slave's acknowledgement.
            others[0] = static_cast<char>(slave ^ 0x02);
            EXPECT_NE(ModbusFrames::judgeCommand(others, request), C::Cut);
            // The short error and the exception, whole or cut, refuse.
            EXPECT_EQ(ModbusFrames::judgeCommand(bytes({0x47, 0x03}), request), C::ErrorCode);
            QByteArray exception = request.left(1);
            // 0xC7 is the command function with the Modbus exception bit set. Its first two bytes
            // already refuse, and four of its five bytes are judged NotAck.
            exception.append(static_cast<char>(0xC7));
            exception.append(char{3});
            ModbusFrames::appendCrc(exception);
            EXPECT_EQ(ModbusFrames::judgeCommand(exception.left(2), request), C::FunctionError);
            EXPECT_EQ(ModbusFrames::judgeCommand(exception.left(4), request), C::NotAck);
        }

        const QByteArray regWrite = *ModbusFrames::writeRequest(slave, voMBHR, 2, bytes({0, 3}));
        // Prefixes of 5 to 7 bytes of the 8-byte echo stay Unproven and are never taken as a
        // refusal.
        for (qsizetype n = 5; n < regWrite.size(); ++n)
            EXPECT_EQ(ModbusFrames::judgeWrite(regWrite.left(n), regWrite), W::Unproven) << n;
        QByteArray exception = regWrite.left(1);
        // 0x86 is function 6 with the exception bit set; the whole 5-byte exception refuses the
        // write.
        exception.append(static_cast<char>(0x86));
        exception.append(char{4});
        ModbusFrames::appendCrc(exception);
        EXPECT_EQ(ModbusFrames::judgeWrite(exception, regWrite), W::Refused);
    }
}

// After a single-register write the rest of a reply is waited for only when
// what came so far is the start of the echo: the unit's own acknowledgement,
// a refusal and the answer to any other write are whole as they came.
TEST(ModbusFrames, OnlyTheFirstBytesOfAnEchoWaitForTheRest) {
    // 32 registers per slave vary the address bytes, so no fixed content can pass the check.
    for (const uint8_t slave : {uint8_t{1}, uint8_t{29}, uint8_t{254}}) {
        for (int reg = 0; reg < 32; ++reg) {
            SCOPED_TRACE(std::to_string(slave) + " register " + std::to_string(reg));
            const QByteArray write =
                *ModbusFrames::writeRequest(slave, voMBHR, 2 * reg, bytes({0x01, 0x5E}));
            // The unit's own acknowledgement is 4 bytes, the same size as a 4-byte echo prefix, so
            // the two are told apart by content and not by size.
            QByteArray ack = write.left(2);
            ModbusFrames::appendCrc(ack);
            EXPECT_FALSE(ModbusFrames::echoBegun(ack, write));
            // From 4 to 7 bytes that match the request, the echo is under way and the rest is
            // waited for.
            for (int size = 4; size < 8; ++size)
                EXPECT_TRUE(ModbusFrames::echoBegun(write.left(size), write)) << size;
            // The whole 8 bytes need nothing more, and 3 bytes are too few to tell an echo from
            // another reply.
            EXPECT_FALSE(ModbusFrames::echoBegun(write, write)) << "the whole echo";
            EXPECT_FALSE(ModbusFrames::echoBegun(write.left(3), write)) << "too few to tell";
            QByteArray refusal = bytes({slave, 0x86, 4});
            ModbusFrames::appendCrc(refusal);
            EXPECT_FALSE(ModbusFrames::echoBegun(refusal, write));
        }
    }
    // A write of two registers and a RAM write get no echo, so their first four bytes wait for
    // nothing.
    const QByteArray twoRegisters =
        *ModbusFrames::writeRequest(1, voMBHR, 20, bytes({0x01, 0x5E, 0x01, 0x2C}));
    EXPECT_FALSE(ModbusFrames::echoBegun(twoRegisters.left(4), twoRegisters))
        << "no standard device echoes a write of more registers";
    const QByteArray ram = *ModbusFrames::writeRequest(1, voRAM, 20, bytes({0x01, 0x5E}));
    EXPECT_FALSE(ModbusFrames::echoBegun(ram.left(4), ram));
}

// writtenData takes the payload back out of a write request, and readBackRequest builds the read
// that fetches those same bytes.
TEST(ModbusFrames, AWriteIsReadBackFromWhereItStored) {
    struct Case {
        const char* name;
        voMemTypes type;
        int32_t address;
        QByteArray data;
        QByteArray readBack;  // without the CRC
    };
    // Each read-back uses the read function of its memory (0x44 for RAM, 0x46 for EEPROM, 3 for
    // holding registers) at the same place. Byte address 20 becomes register 10, and 8 bytes
    // become four registers.
    const Case cases[] = {
        {"RAM", voRAM, 0x0102, bytes({7, 8, 9}), bytes({0xFE, 0x44, 0x01, 0x02, 3})},
        {"EEPROM", voEEPROM, 40, bytes({1}), bytes({0xFE, 0x46, 0x00, 40, 1})},
        {"one register", voMBHR, 20, bytes({0, 3}), bytes({0xFE, 3, 0, 10, 0, 1})},
        {"four registers", voMBHR, 20, QByteArray(8, 1), bytes({0xFE, 3, 0, 10, 0, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray request = *ModbusFrames::writeRequest(254, c.type, c.address, c.data);
        EXPECT_EQ(ModbusFrames::writtenData(request), c.data);
        QByteArray want = c.readBack;
        ModbusFrames::appendCrc(want);
        EXPECT_EQ(ModbusFrames::readBackRequest(request), want);
    }
    // A command frame stores no data to read back, so it yields an empty optional.
    EXPECT_FALSE(ModbusFrames::readBackRequest(bytes({0xFE, 0x47, 0xFF, 0x00, 0xC0, 0x29})))
        << "a command is no write";
}

}  // namespace
}  // namespace MEMLINK_NS::test
