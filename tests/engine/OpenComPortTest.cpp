/*
 * Checks OpenComPort, which opens COM port 1, listens for the given number of seconds for traffic
 * from another master, and closes the port again. In these cases a quiet line gives true with no
 * status text, while a foreign byte or a port that cannot open gives false with a status text. A
 * pseudo-terminal pair supplies a real line whose master end plays the other master, and a virtual
 * clock shows that the listen is timed on monotonic seconds even across midnight.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>

#include "EngineTestSupport.h"
#include "PtyPair.h"
#include "platform/QtComPort.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

using namespace ventora;

namespace {

// StatusText expected whenever a byte from another master is heard during the listen; both the
// pseudo-terminal case and the virtual-clock case compare against it.
const QString kForeignTraffic =
    QStringLiteral("Central unit must be set to slave mode or be disconnected.");

class OpenComPortTest : public FrameTest {
protected:
    // Installs a QtComPort on slot 1 whose path callback returns the pty's slave path, so
    // OpenComPort opens a real terminal and bytes written to the master descriptor reach it.
    void usePty() {
        const QString path = QString::fromStdString(m_pty.slavePath());
        frmCom::ports().install(1, std::make_unique<QtComPort>([path] { return path; }));
    }
    emu::PtyPair m_pty;
};

TEST_F(OpenComPortTest, AnotherMasterOnTheLineIsReported) {
    usePty();
    // Another master starts talking while the program listens.
    QTimer::singleShot(100, [this] { EXPECT_EQ(::write(m_pty.masterFd(), "\xFE", 1), 1); });
    // The timer's write lands 100 ms into a 2 s listen, so for this to fail the Qt timer has to
    // fire while OpenComPort is still waiting.
    EXPECT_FALSE(OpenComPort(2));
    EXPECT_EQ(StatusText, kForeignTraffic);
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(OpenComPortTest, AQuietLineLeavesThePortClosed) {
    usePty();
    // With nobody writing, the 0.3 s listen ends quietly; the port is still closed afterwards, so
    // a successful listen does not leave it open.
    EXPECT_TRUE(OpenComPort(0.3f));
    EXPECT_EQ(StatusText, QString());
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(OpenComPortTest, APortThatCannotOpenIsReportedAsLocked) {
    frmCom::ports().install(
        1, std::make_unique<QtComPort>([] { return QStringLiteral("/nonexistent/tty"); }));
    EXPECT_FALSE(OpenComPort(2));
    EXPECT_EQ(StatusText, QStringLiteral("This port is locked by other devise"));
}

class OpenComPortClockTest : public FrameTest {};

TEST_F(OpenComPortClockTest, TheListenRunsOnTheMonotonicClockAcrossMidnight) {
    emu::DeviceOnCom<emu::VirtualTime> line(frmCom::ports(), profileOf(Platform5V1));
    VirtualClock& clock = line.clock();
    // Moves virtual time to 23:59:59 so that the 2 s listen crosses midnight, where a difference
    // of times of day would wrap round; monotonic seconds keep counting.
    clock.advance(clock.now().time().secsTo(QTime(23, 59, 59)));
    ASSERT_EQ(clock.now().time(), QTime(23, 59, 59));
    InProcessPort& port = line.port();
    port.setSilent(true);

    const double first = clock.monotonicSeconds();
    EXPECT_TRUE(OpenComPort(2));
    EXPECT_GE(clock.monotonicSeconds() - first, 2.0);
    EXPECT_LT(clock.monotonicSeconds() - first, 2.1);

    // The byte is scheduled 1.5 s into the next listen, so the listen ends on it after about 1.5 s
    // instead of the full 2 s.
    port.deliver(QByteArray(1, '\x01'), 1.5);
    const double start = clock.monotonicSeconds();
    EXPECT_FALSE(OpenComPort(2));
    EXPECT_EQ(StatusText, kForeignTraffic);
    EXPECT_NEAR(clock.monotonicSeconds() - start, 1.5, 0.02);
    // Each OpenComPort call opens and closes the port exactly once, with no reopen in between.
    EXPECT_EQ(port.trace(), (QStringList{"open", "close", "open", "close"}));
}

}  // namespace
