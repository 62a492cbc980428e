/*
 * Checks that a read ends promptly when the device disappears in the middle of an exchange, for
 * both the own framed protocol and Modbus. Each case starts a device emulator on a pseudo-terminal
 * and points port 1 (own protocol) and the link's port 3 (Modbus, through VENTORA_COM3) at it. It
 * then tells the emulator to hang up during a given answer. A callback stamps wall-clock and
 * process CPU time at the hang-up, so the test can check that the read gave up within a second
 * without spinning, closed and released the port, and set a status text. A second fixture sends
 * the same Modbus reply with pauses instead and checks that it is read whole.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>

#include "EngineTestSupport.h"
#include "ProcessUsage.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "platform/QtComPort.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// One way of unplugging: the case name used for the test name, which protocol is spoken, which
// answer to hang up in, and how many of its bytes are sent first.
struct UnplugCase {
    const char* name;
    bool modbus;
    // The answer the device hangs up in (the own protocol answers every
    // select with a ready byte first), and how many of its bytes still come.
    int answer;
    std::size_t bytesFirst;
};

// Lets GoogleTest print a parameter by its name in failure output.
void PrintTo(const UnplugCase& c, std::ostream* os) {
    *os << c.name;
}

// The moment the device went, seen from the test process.
struct Moment {
    // These are atomic because the emulator's callback writes them and the test reads them
    // afterwards, possibly from another thread.
    std::atomic<double> wall{0};
    std::atomic<double> cpu{0};
    std::atomic<bool> seen{false};
};

class UnpluggedDeviceTest : public EmulatorTest, public ::testing::WithParamInterface<UnplugCase> {
protected:
    // The environment variable and the link's port 3 are dropped so no later test opens this
    // case's pseudo-terminal.
    void TearDown() override {
        qunsetenv("VENTORA_COM3");
        memlink::frmCom().install(3, nullptr);
        EmulatorTest::TearDown();
    }
};

TEST_P(UnpluggedDeviceTest, TheReadEndsAtOnceWithThePortClosed) {
    const UnplugCase& c = GetParam();
    FrameDevice kind = Platform8;
    emu::DeviceProfile profile = profileOf(kind);
    // The device kind is the same either way; only the protocol it speaks changes.
    if (c.modbus) profile.protocol = emu::Protocol::Modbus;
    m_line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(frmCom::ports(), profile);
    emu::DeviceEmulator& emulator = m_line->device();
    const QString path = QString::fromStdString(emulator.devicePath());
    // Port 1 becomes a QtComPort on the pseudo-terminal, with the path given through a lambda.
    frmCom::ports().install(1, std::make_unique<QtComPort>([path] { return path; }));
    qputenv("VENTORA_COM3", path.toLocal8Bit());
    // The configuration byte is marked known, so the read need not fetch it first.
    RAMImage[65] = kind.part;
    RAMValid[65] = true;

    Moment gone;
    // The callback runs when the emulator hangs up and stamps both clocks.
    emulator.unplugDuringAnswer(c.answer, c.bytesFirst, [&gone] {
        gone.cpu = emu::processCpuSeconds();
        gone.wall = emu::monotonicSeconds();
        gone.seen = true;
    });
    const bool ok =
        c.modbus ? ReadModbusPart(3, true) : ReadSensorBlock(0, 100, 60, false, false, 100, true);
    // Both differences are measured from the hang-up, not from the start of the read.
    const double wall = emu::monotonicSeconds() - gone.wall;
    const double cpu = emu::processCpuSeconds() - gone.cpu;

    EXPECT_FALSE(ok);
    // Without the hang-up the stamps stay at zero and the timings below mean nothing, so the test
    // stops here.
    ASSERT_TRUE(gone.seen) << "the read ended before the device hung up";
    EXPECT_LT(wall, 1.0) << "the read ended within a second of the device going";
    // Well under a spinning wait, which takes a whole core until its time-out.
    EXPECT_LT(cpu, 0.05) << "process CPU time after the device went, over " << wall << " s";
    // Modbus reads go through the link's port 3, and the own protocol through port 1.
    ComPort& port = c.modbus ? memlink::frmCom().port(3) : frmCom::Comm1();
    EXPECT_FALSE(port.PortOpen());
    // A closed port is not enough: the QtComPort must also have let the device go.
    EXPECT_FALSE(static_cast<QtComPort&>(port).holdsDevice()) << "the device is let go";
    if (c.modbus) {
        EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    } else {
        // Said as the technician sees it, not as the driver's error.
        EXPECT_TRUE(StatusText.endsWith(QStringLiteral(": the device was disconnected")))
            << StatusText.toStdString();
    }
    EXPECT_EQ(ActionText, QString());
}

// The same Modbus reply with pauses between its bytes instead of the hang-up:
// a pause is not a device gone, and the read takes the reply.
class PausedReplyTest : public EmulatorTest {
protected:
    void TearDown() override {
        qunsetenv("VENTORA_COM3");
        memlink::frmCom().install(3, nullptr);
        EmulatorTest::TearDown();
    }
};

TEST_F(PausedReplyTest, AModbusReplySplitByPausesIsReadWhole) {
    FrameDevice kind = Platform8;
    emu::DeviceProfile profile = profileOf(kind);
    profile.protocol = emu::Protocol::Modbus;
    m_line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(frmCom::ports(), profile);
    emu::DeviceEmulator& emulator = m_line->device();
    qputenv("VENTORA_COM3", QString::fromStdString(emulator.devicePath()).toLocal8Bit());
    // A single SlowBytes fault puts 60 ms between the reply's bytes.
    emulator.injectFault({emu::FaultKind::SlowBytes, std::chrono::milliseconds(60)}, 1);
    // Cell 65 is marked not valid so the test can see the read fill it in.
    RAMValid[65] = false;

    EXPECT_TRUE(ReadModbusPart(3, true)) << StatusText.toStdString();
    // No pending fault left means the emulator really sent the paused reply.
    EXPECT_EQ(emulator.pendingFaults(), 0u) << "the reply came with its pauses";
    EXPECT_TRUE(RAMValid[65]);
    EXPECT_EQ(RAMImage[65], kind.part);
    EXPECT_EQ(StatusText, QString());
}

// Own-protocol cases hang up in the third or fourth answer, Modbus cases in the first, and the
// mid-reply cases let three bytes through first.
INSTANTIATE_TEST_SUITE_P(
    BothProtocols, UnpluggedDeviceTest,
    ::testing::Values(UnplugCase{"OwnProtocolWhileAwaitingTheReply", false, 4, 0},
                      UnplugCase{"OwnProtocolWhileAwaitingTheReadyByte", false, 3, 0},
                      UnplugCase{"OwnProtocolInTheMiddleOfAReply", false, 4, 3},
                      UnplugCase{"ModbusWhileAwaitingTheReply", true, 1, 0},
                      UnplugCase{"ModbusInTheMiddleOfAReply", true, 1, 3}),
    [](const ::testing::TestParamInfo<UnplugCase>& info) { return std::string(info.param.name); });

}  // namespace
