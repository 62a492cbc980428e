#include <gtest/gtest.h>

#include <random>

#include "LinkTestSupport.h"
#include "ModbusDeviceFrames.h"
#include "memlink/frames/VoBusFrames.h"
#include "memlink/link/ModbusFrames.h"

namespace MEMLINK_NS::test {
namespace {

// Whatever comes back on the line, a transfer ends in its data or in one of
// the library's errors: never a crash, never an access outside a reply.
class LineNoise : public VirtualDeviceTest {};

QByteArray noise(std::mt19937& random, int maxLength) {
    QByteArray b(static_cast<int>(random() % static_cast<unsigned>(maxLength + 1)), '\0');
    for (char& c : b) c = static_cast<char>(random());
    return b;
}

TEST_F(LineNoise, RandomRepliesEndInDataOrALibraryError) {
    std::mt19937 random(7);
    // Sometimes a fitting ready byte or acknowledgement, so that exchanges
    // get past their first step now and then.
    port->setScript([&](uint8_t) {
        const unsigned pick = random() % 8;
        if (pick == 0) return bytes({0xDF});
        if (pick == 1) return bytes({0x06});
        if (pick < 5) return QByteArray();
        return noise(random, 40);
    });
    for (int round = 0; round < 40; ++round) {
        auto sensor = connect();
        sensor->setProtokoll(round % 2 ? voMB : voVO);
        auto image = sensor->AdressLevel();
        image->setPart(false, round % 4 < 2 ? 184 : 160);
        image->setValue(65513, 1, voEEPROM, false, 0, voLSByteAtHighAdress, 3);
        image->setValue(10, 4, voRAM, false, 0, voLSByteAtHighAdress, 0x01020304);
        image->setValue(20, 2, voEEPROM, false, 0, voLSByteAtHighAdress, 0x0506);
        try {
            switch (round % 4) {
                case 0:
                    image->ReadFromSensor(0, 40, voRAM, voReadFromSensor);
                    break;
                case 1:
                    image->WriteToSensor(10, 4, voRAM, voWriteToSensor);
                    break;
                case 2:
                    image->WriteToSensor(20, 2, voEEPROM, voWriteToSensor);
                    break;
                default:
                    image->ReadFromSensor(0, 40, voEEPROM, voReadFromSensor);
                    break;
            }
        } catch (const VbError& e) {
            EXPECT_TRUE(e.number() >= 1000 && e.number() <= 1304) << e.what();
        }
        EXPECT_FALSE(gCancel);
    }
}

// Whether the last two bytes are the Modbus CRC of the others, computed by
// the emulator's own frames.
bool crcOk(const QByteArray& reply) {
    if (reply.size() < 3) return false;
    const std::vector<uint8_t> all(reply.begin(), reply.end());
    return emu::modbus::withCrc({all.begin(), all.end() - 2}) == all;
}

// The judges take any bytes, and pass a reply only when it has the form
// they promise: a length that fits and a good CRC (or checksum).
TEST(LineNoiseJudges, JudgesTakeAnyBytesAndPassOnlyWellFormedReplies) {
    std::mt19937 random(11);
    const QByteArray request = *ModbusFrames::writeRequest(1, voMBHR, 2, bytes({0, 3}));
    const QByteArray lock = *ModbusFrames::commandRequest(1, 2, {});
    for (int i = 0; i < 20000; ++i) {
        QByteArray reply = noise(random, 48);
        // Now and then a reply with a good CRC, so that the passing verdicts
        // are reached as well.
        if (i % 4 == 0 && reply.size() >= 3) {
            const std::vector<uint8_t> body(reply.begin(), reply.end() - 2);
            const std::vector<uint8_t> framed = emu::modbus::withCrc(body);
            reply = QByteArray(reinterpret_cast<const char*>(framed.data()),
                               static_cast<qsizetype>(framed.size()));
        }
        const int count = static_cast<int>(random() % 40);
        SCOPED_TRACE(reply.toHex().toStdString() + " count " + std::to_string(count));

        const auto read = ModbusFrames::judgeRead(reply, count, 0x44);
        if (reply.size() <= 1) {
            EXPECT_EQ(read, ModbusFrames::ReadVerdict::NoReply);
        }
        if (read == ModbusFrames::ReadVerdict::Data) {
            EXPECT_EQ(reply.size(), count + 5);
            EXPECT_TRUE(crcOk(reply));
        }

        const auto write = ModbusFrames::judgeWrite(reply, request);
        if (reply.isEmpty()) {
            EXPECT_EQ(write, ModbusFrames::WriteVerdict::NoReply);
        }
        if (write == ModbusFrames::WriteVerdict::Acknowledged) {
            // The acknowledgement is judged by its slave address and function.
            EXPECT_EQ(reply.size(), 4);
            EXPECT_EQ(reply.left(2), request.left(2));
        }
        if (write == ModbusFrames::WriteVerdict::Echoed) {
            EXPECT_EQ(reply, request);
        }

        const auto command = ModbusFrames::judgeCommand(reply, lock);
        if (reply.isEmpty()) {
            EXPECT_EQ(command, ModbusFrames::CommandVerdict::NoReply);
        }
        if (command == ModbusFrames::CommandVerdict::Acknowledged) {
            EXPECT_EQ(reply.size(), 4);
            EXPECT_EQ(static_cast<uint8_t>(reply[0]), 0x47);
            EXPECT_TRUE(crcOk(reply));
        }

        if (VoBusFrames::readReplyChecksumOk(reply, count)) {
            EXPECT_GE(reply.size(), count + 2);
        }
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
