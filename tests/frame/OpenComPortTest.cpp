/*
 * Tests OpenComPort, which listens on COM 1 for the given number of seconds to find out whether
 * another device is already talking on the line. A quiet line returns true, a byte heard returns
 * false with the foreign traffic text in StatusText, and a port that cannot open is reported as
 * locked. In the cases that check it the port is closed afterwards. The listen is run against a
 * pseudo-terminal in real time and against a virtual line port on a virtual clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>

#include "FrameTestSupport.h"
#include "PtyPair.h"
#include "platform/QtComPort.h"
#include "ventora/frame/ProgramState.h"
#include "ventora/frame/frmCom.h"
#include "ventora/frame/snscom.h"

using namespace ventora;

namespace {

const QString kForeignTraffic =
    QStringLiteral("Central unit must be set to slave mode or be disconnected.");

class OpenComPortTest : public FrameTest {
protected:
    // Puts a QtComPort on the pseudo-terminal's slave side in slot 1, so bytes written to the
    // master side reach the program's COM 1.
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
    EXPECT_FALSE(OpenComPort(2));
    EXPECT_EQ(StatusText, kForeignTraffic);
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(OpenComPortTest, AQuietLineLeavesThePortClosed) {
    usePty();
    // A 0.3 second listen with nothing written on the master side.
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
    // Starting one second before midnight makes the two second listen span midnight; the checks
    // below read only monotonic seconds.
    VirtualClock clock(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
    ScopedClock scoped(clock);
    auto owned = std::make_unique<VirtualLinePort>(clock, profileOf(Platform5V1));
    VirtualLinePort& port = *owned;
    frmCom::ports().install(1, std::move(owned));
    // A silent port sends nothing of its own, so the first listen hears nothing.
    port.setSilent(true);

    EXPECT_TRUE(OpenComPort(2));
    // The quiet listen takes the full two seconds, with 0.1 s allowed for its polling steps.
    EXPECT_GE(clock.monotonicSeconds(), 2.0);
    EXPECT_LT(clock.monotonicSeconds(), 2.1);

    // A byte injected 1.5 seconds in ends the second listen there instead of at two seconds.
    port.inject(QByteArray(1, '\x01'), 1.5);
    const double start = clock.monotonicSeconds();
    EXPECT_FALSE(OpenComPort(2));
    EXPECT_EQ(StatusText, kForeignTraffic);
    EXPECT_NEAR(clock.monotonicSeconds() - start, 1.5, 0.02);
    // Each call opens and closes the port once.
    EXPECT_EQ(port.events(), (QStringList{"open", "close", "open", "close"}));
}

}  // namespace
