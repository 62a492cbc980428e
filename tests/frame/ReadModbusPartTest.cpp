/*
 * Tests ReadModbusPart and ClearImagesModbus, which fetch a sensor's part byte into RAM cell 65
 * over a Modbus connection of the device link. A small threaded Modbus device on a pseudo-terminal
 * answers the request, and the VENTORA_COM3 variable points the link's COM 3 at that terminal. The
 * tests check the stored part byte, the exact request bytes including the slave address, that the
 * port is closed again, and how failures are reported and traced.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "FrameTestSupport.h"
#include "PtyPair.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "ventora/frame/MemoryImages.h"
#include "ventora/frame/ProgramState.h"
#include "ventora/frame/snscom.h"

using namespace ventora;

namespace {

// Modbus CRC-16: start at 0xFFFF, then for each byte shift right eight times, folding in 0xA001
// whenever the bit shifted out is set.
uint16_t crc16(const QByteArray& bytes) {
    uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// Appends the CRC low byte first, the order Modbus frames carry it in.
QByteArray withCrc(QByteArray frame) {
    const uint16_t crc = crc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

// A Modbus device that answers the byte-read of RAM with its part byte.
class ModbusPartDevice {
public:
    // m_thread is the last member, so the terminal, mutex and buffers it uses are already built
    // when the thread starts in this initializer.
    explicit ModbusPartDevice(uint8_t part) : m_part(part), m_thread([this] { serve(); }) {}
    // Setting m_stop lets the loop end at its next check, within one 20 ms poll, before the join.
    ~ModbusPartDevice() {
        m_stop = true;
        m_thread.join();
    }
    std::string path() const { return m_pty.slavePath(); }
    // Copied under the lock because the serving thread appends to it at the same time.
    QByteArray received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve() {
        QByteArray frame;
        while (!m_stop) {
            pollfd fd{m_pty.masterFd(), POLLIN, 0};
            // The 20 ms poll timeout lets the loop see m_stop without waiting for input.
            if (::poll(&fd, 1, 20) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(m_pty.masterFd(), buffer, sizeof buffer);
            if (n <= 0) continue;
            // Bytes are kept both in frame for parsing and in m_received for the test.
            frame.append(buffer, n);
            {
                std::lock_guard lock(m_mutex);
                m_received.append(buffer, n);
            }
            // A request is 7 bytes: slave, function, two address bytes, a count and two CRC bytes;
            // partial reads wait until 7 have come.
            if (frame.size() < 7) continue;
            const QByteArray request = frame.left(7);
            frame.remove(0, 7);
            // A chunk with a wrong CRC or a function other than 0x44 is dropped with no reply.
            if (request != withCrc(request.left(5)) || static_cast<uint8_t>(request[1]) != 0x44)
                continue;
            QByteArray reply;
            // The reply echoes slave and function, then 0x01 and the part byte, followed by its
            // CRC.
            reply.append(request[0]);
            reply.append(request[1]);
            reply.append('\x01');
            reply.append(static_cast<char>(m_part));
            reply = withCrc(reply);
            // A failed write ends the serving thread.
            if (::write(m_pty.masterFd(), reply.constData(), static_cast<size_t>(reply.size())) < 0)
                return;
        }
    }

    uint8_t m_part;
    emu::PtyPair m_pty;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Whether bytes are one or more copies of frame and nothing else.
bool onlyFrames(const QByteArray& bytes, const QByteArray& frame) {
    // Empty input or a length that is not a multiple of the frame is rejected; several copies of
    // the frame are accepted.
    if (bytes.isEmpty() || bytes.size() % frame.size() != 0) return false;
    for (qsizetype i = 0; i < bytes.size(); i += frame.size())
        if (bytes.mid(i, frame.size()) != frame) return false;
    return true;
}

class ReadModbusPartTest : public FrameTest {
protected:
    void TearDown() override {
        // Removed so later tests do not resolve COM 3 to this test's terminal.
        qunsetenv("VENTORA_COM3");
        FrameTest::TearDown();
    }
};

TEST_F(ReadModbusPartTest, ThePartByteComesThroughADeviceLinkConnection) {
    ModbusPartDevice device(0xA8);
    qputenv("VENTORA_COM3", QByteArray::fromStdString(device.path()));
    // Port 3 with the second argument true; on failure StatusText is printed to explain it.
    ASSERT_TRUE(ReadModbusPart(3, true)) << StatusText.toStdString();
    EXPECT_FLOAT_EQ(RAMImage[65], 0xA8);
    EXPECT_TRUE(RAMValid[65]);
    EXPECT_EQ(StatusText, QString());
    // The link's port must be closed after the read.
    EXPECT_FALSE(memlink::frmCom().port(3).PortOpen());
    // The single sensor is slave 254; RAM address 65, one byte.
    EXPECT_TRUE(onlyFrames(device.received(), withCrc(QByteArray::fromHex("fe44004101"))));

    // Bus ID 7 must replace 254 as the slave byte; only bytes received after before are checked,
    // so the first read's frames do not count.
    SensorBusID = 7;
    RAMValid[65] = false;
    const qsizetype before = device.received().size();
    ASSERT_TRUE(ReadModbusPart(3, true));
    EXPECT_TRUE(
        onlyFrames(device.received().mid(before), withCrc(QByteArray::fromHex("0744004101"))));
}

TEST_F(ReadModbusPartTest, AFailureIsReportedAndTraced) {
    // A path that does not exist makes the connection fail.
    qputenv("VENTORA_COM3", "/nonexistent/tty");
    ComLoggEnabled = true;
    ActionText = QStringLiteral("Reading from sensor");
    EXPECT_FALSE(ReadModbusPart(3, true));
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    EXPECT_EQ(ActionText, QString());
    EXPECT_FALSE(RAMValid[65]);
    // With ComLoggEnabled set, the failure writes exactly one trace line.
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral("Could not read Part MB")});

    StatusText.clear();
    // With false as the second argument the failure leaves StatusText empty.
    EXPECT_FALSE(ReadModbusPart(3, false));
    EXPECT_EQ(StatusText, QString());
}

TEST_F(ReadModbusPartTest, ClearImagesModbusClearsThenReads) {
    ModbusPartDevice device(0x9A);
    qputenv("VENTORA_COM3", QByteArray::fromStdString(device.path()));
    EEImage[10] = 4;
    // EEImage[10] is set beforehand so the clearing shows; RAM cell 65 then holds the newly read
    // part byte.
    EXPECT_TRUE(ClearImagesModbus(30, 3));
    EXPECT_FLOAT_EQ(EEImage[10], 0.0f);
    EXPECT_FLOAT_EQ(RAMImage[65], 0x9A);
    EXPECT_TRUE(RAMValid[65]);
}

}  // namespace
