/*
 * Checks ReadModbusPart, which reads the part byte at RAM address 65 from a Modbus sensor reached
 * through COM 3 of the memlink device link, then stores it in RAMImage and marks it valid in
 * RAMValid. ModbusPartDevice runs an emulated Modbus unit on a pseudo-terminal and keeps every
 * byte it receives. The tests then check that only whole request frames with a Modbus CRC went out
 * and that the slave address follows SensorBusID. On failure they check the status text and trace
 * line, and that ClearImagesModbus clears EEImage before it reads.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "platform/QtComPort.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// Modbus CRC-16: start at 0xFFFF, XOR each byte into the low byte, then shift right eight times,
// XORing in the reflected polynomial 0xA001 whenever a 1 bit drops out.
uint16_t crc16(const QByteArray& bytes) {
    uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// Takes the frame by value and appends the CRC low byte first, the byte order Modbus frames carry
// it in.
QByteArray withCrc(QByteArray frame) {
    const uint16_t crc = crc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

// A Modbus device with the part byte on COM 3 of the device link, over a
// pseudo-terminal: the program reaches it through a connection of the link.
class ModbusPartDevice {
public:
    // Attaches the emulated unit to port 3 of memlink::frmCom() for as long as this object lives.
    explicit ModbusPartDevice(uint8_t part) : m_line(memlink::frmCom(), profileOf(part), 3) {}
    // Every byte the device received, in order.
    QByteArray received() const {
        // Joins all received-direction frames into one byte string, so comparisons ignore how the
        // emulator split the traffic into frames.
        QByteArray bytes;
        for (const auto& frame : m_line.device().frameLog().frames(emu::Direction::Received))
            bytes.append(reinterpret_cast<const char*>(frame.data()),
                         static_cast<qsizetype>(frame.size()));
        return bytes;
    }
    void setBusAddress(int address) { m_line.device().setBusAddress(address); }

private:
    static emu::DeviceProfile profileOf(uint8_t part) {
        emu::DeviceProfile profile = emu::DeviceProfile::ofPart(part);
        profile.protocol = emu::Protocol::Modbus;
        return profile;
    }
    // mutable so that the const received() can reach the device log through the line.
    mutable emu::DeviceOnCom<emu::PseudoTerminal> m_line;
};

// Whether bytes are one or more copies of frame and nothing else.
bool onlyFrames(const QByteArray& bytes, const QByteArray& frame) {
    // Empty input fails, as does a length that is not a whole multiple of the frame; for example,
    // 14 bytes against a 7-byte frame are checked as two copies.
    if (bytes.isEmpty() || bytes.size() % frame.size() != 0) return false;
    for (qsizetype i = 0; i < bytes.size(); i += frame.size())
        if (bytes.mid(i, frame.size()) != frame) return false;
    return true;
}

class ReadModbusPartTest : public FrameTest {
protected:
    void TearDown() override {
        // Removes whatever a test installed on slot 3 (emulator or QtComPort) before the base
        // teardown, so the next test does not inherit it.
        memlink::frmCom().install(3, nullptr);
        FrameTest::TearDown();
    }
};

TEST_F(ReadModbusPartTest, ThePartByteComesThroughADeviceLinkConnection) {
    ModbusPartDevice device(0xA8);
    // On failure the message streamed here shows the status text the read left behind.
    ASSERT_TRUE(ReadModbusPart(3, true)) << StatusText.toStdString();
    EXPECT_FLOAT_EQ(RAMImage[65], 0xA8);
    EXPECT_TRUE(RAMValid[65]);
    EXPECT_EQ(StatusText, QString());
    // The link port is closed again once the read returns.
    EXPECT_FALSE(memlink::frmCom().port(3).PortOpen());
    // The single sensor is slave 254; RAM address 65, one byte.
    EXPECT_TRUE(onlyFrames(device.received(), withCrc(QByteArray::fromHex("fe44004101"))));

    // The unit's address and SensorBusID move to 7 together. Only the bytes after `before` are
    // compared, so the second read's frames are checked on their own, now starting with slave 07
    // instead of fe.
    SensorBusID = 7;
    device.setBusAddress(7);
    RAMValid[65] = false;
    const qsizetype before = device.received().size();
    ASSERT_TRUE(ReadModbusPart(3, true));
    EXPECT_TRUE(
        onlyFrames(device.received().mid(before), withCrc(QByteArray::fromHex("0744004101"))));
}

TEST_F(ReadModbusPartTest, AFailureIsReportedAndTraced) {
    memlink::frmCom().install(
        3, std::make_unique<QtComPort>([] { return QStringLiteral("/nonexistent/tty"); }));
    // With logging on, the failed read leaves exactly one trace line.
    ComLoggEnabled = true;
    ActionText = QStringLiteral("Reading from sensor");
    EXPECT_FALSE(ReadModbusPart(3, true));
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    EXPECT_EQ(ActionText, QString());
    EXPECT_FALSE(RAMValid[65]);
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral("Could not read Part MB")});

    StatusText.clear();
    // With the last argument false, the same failure leaves StatusText empty, so that flag decides
    // whether the failure is reported.
    EXPECT_FALSE(ReadModbusPart(3, false));
    EXPECT_EQ(StatusText, QString());
}

TEST_F(ReadModbusPartTest, ClearImagesModbusClearsThenReads) {
    ModbusPartDevice device(0x9A);
    // A nonzero EEPROM cell shows the clearing happened; the read of the part byte on port 3
    // follows it.
    EEImage[10] = 4;
    EXPECT_TRUE(ClearImagesModbus(30, 3));
    EXPECT_FLOAT_EQ(EEImage[10], 0.0f);
    EXPECT_FLOAT_EQ(RAMImage[65], 0x9A);
    EXPECT_TRUE(RAMValid[65]);
}

}  // namespace
