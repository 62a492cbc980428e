#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "PtyPair.h"
#include "common/Clock.h"
#include "common/VbError.h"
#include "platform/QtComPort.h"
#include "platform/SerialLine.h"

namespace {

// Reads from the master side until `count` bytes came or a second passed.
QByteArray readMaster(int fd, int count) {
    QByteArray got;
    while (got.size() < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) break;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<int>(n));
    }
    return got;
}

void writeMaster(int fd, const QByteArray& bytes) {
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
}

QByteArray allByteValues() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) bytes.append(static_cast<char>(i));
    return bytes;
}

class QtComPortTest : public ::testing::Test {
protected:
    // Waits until `count` bytes written on the master side wait on the line,
    // unread; false after ten seconds.
    bool reachesSlave(int count) {
        QElapsedTimer timer;
        timer.start();
        while (pty.unreadOnSlave() < count) {
            if (timer.elapsed() > 10000) return false;
            QThread::msleep(1);
        }
        return true;
    }

    emu::PtyPair pty;
    QtComPort port{[this] { return QString::fromStdString(pty.devicePath()); }};
};

}  // namespace

TEST_F(QtComPortTest, EveryByteValueTravelsBothWaysUntranslated) {
    port.setSettings(QStringLiteral("9600,n,8,2"));
    port.setPortOpen(true);
    ASSERT_TRUE(port.PortOpen());

    const auto line = pty.lineSettings();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text(), "9600,n,8,2");

    const QByteArray bytes = allByteValues();
    port.Output(bytes);
    EXPECT_EQ(readMaster(pty.masterFd(), 256), bytes);

    writeMaster(pty.masterFd(), bytes);
    EXPECT_EQ(waitForBytes(port, 256, 2.0, Clock::current(), false), 256);
    EXPECT_EQ(port.InBufferCount(), 256);
    EXPECT_EQ(port.Input(), bytes);
    EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(QtComPortTest, SettingsApplyToAnOpenLineAndSurviveAReopen) {
    port.setPortOpen(true);
    EXPECT_EQ(pty.lineSettings()->text(), "9600,n,8,1");
    port.setSettings(QStringLiteral("9600,n,8,2"));
    EXPECT_EQ(pty.lineSettings()->text(), "9600,n,8,2");
    port.setPortOpen(false);
    port.setSettings(QStringLiteral("9600,n,8,1"));
    port.setPortOpen(true);
    EXPECT_EQ(pty.lineSettings()->text(), "9600,n,8,1");
}

TEST_F(QtComPortTest, ClosedPortRefusesTrafficAndKeepsRts) {
    port.setRTSEnable(true);
    EXPECT_TRUE(port.RTSEnable());
    EXPECT_THROW(port.Output(QByteArray(1, '\x01')), VbError);
    EXPECT_THROW(port.InBufferCount(), VbError);
    port.setPortOpen(true);
    EXPECT_TRUE(port.RTSEnable());
    EXPECT_THROW(port.setPortOpen(true), VbError);
    port.setPortOpen(false);
    port.setPortOpen(false);
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(QtComPortTest, WaitEndsAtItsTimeOutWhenNothingComes) {
    port.setPortOpen(true);
    EXPECT_EQ(waitForBytes(port, 1, 0.05, Clock::current(), true), 0);
}

TEST_F(QtComPortTest, UnpluggedDeviceFailsTheNextOpen) {
    emu::PtyPair linked(emu::PtyPair::Link::Temporary);
    QtComPort viaLink([&] { return QString::fromStdString(linked.devicePath()); });
    viaLink.setPortOpen(true);
    viaLink.setPortOpen(false);
    linked.close();
    EXPECT_THROW(viaLink.setPortOpen(true), VbError);
    linked.reopen();
    viaLink.setPortOpen(true);
    EXPECT_TRUE(viaLink.PortOpen());
}

TEST_F(QtComPortTest, AHangUpEndsTheWaitAtOnceAndClosesThePort) {
    port.setPortOpen(true);
    const QString device = QString::fromStdString(pty.devicePath());
    pty.close();
    QElapsedTimer timer;
    timer.start();
    try {
        waitForBytes(port, 4, 2.0, Clock::current(), true);
        ADD_FAILURE() << "the wait outlived the line";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 8020) << e.text().toStdString();
        // The technician's words, not the driver's reason.
        EXPECT_EQ(e.text(),
                  QStringLiteral("Serial port %1: the device was disconnected").arg(device));
    }
    EXPECT_LT(timer.elapsed(), 1000) << "not at the end of the wait's time-out";
    EXPECT_FALSE(port.PortOpen());
    EXPECT_FALSE(port.holdsDevice());
}

TEST_F(QtComPortTest, AClosedPortHoldsItsDeviceBrieflyAndYieldsItToAnotherPort) {
    port.setPortOpen(true);
    port.setPortOpen(false);
    EXPECT_FALSE(port.PortOpen());
    EXPECT_THROW(port.Output(QByteArray(1, '\x01')), VbError) << "closed for its user";
    EXPECT_TRUE(port.holdsDevice());

    // A byte that comes while the port is closed is not for the next user.
    writeMaster(pty.masterFd(), QByteArray(1, '\x07'));
    ASSERT_TRUE(reachesSlave(1)) << "the byte never reached the line";
    port.setPortOpen(true);
    EXPECT_EQ(port.InBufferCount(), 0);
    port.setPortOpen(false);

    // The other library build's port on the same device takes the hold over.
    QtComPort other{[this] { return QString::fromStdString(pty.devicePath()); }};
    other.setPortOpen(true);
    EXPECT_FALSE(port.holdsDevice());
    other.Output(QByteArray("ok"));
    EXPECT_EQ(readMaster(pty.masterFd(), 2), QByteArray("ok"));
    QElapsedTimer timer;
    timer.start();
    other.setPortOpen(false);
    EXPECT_TRUE(other.holdsDevice());

    while (other.holdsDevice() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_FALSE(other.holdsDevice()) << "let go once the event loop has run";
    EXPECT_GE(timer.elapsed(), QtComPort::HoldMs / 2);
}

// A retry that reopens the port to recover the line must get a fresh handle,
// not the one the brief hold kept.
TEST_F(QtComPortTest, ARecoveryReopenLetsTheHeldDeviceGo) {
    port.setPortOpen(true);
    SerialLine line(port, Clock::current());
    line.reopen();
    EXPECT_TRUE(port.PortOpen());
    port.setPortOpen(false);
    EXPECT_TRUE(port.holdsDevice());
    port.releaseDevice();
    EXPECT_FALSE(port.holdsDevice());
    port.setPortOpen(true);
    port.Output(QByteArray("re"));
    EXPECT_EQ(readMaster(pty.masterFd(), 2), QByteArray("re"));
}

// Qt takes a read that finds nothing for a read error: the event loop's read
// notification for bytes that a wait took meanwhile reads nothing. The line
// is still there, so the port goes on.
TEST_F(QtComPortTest, AReadNotificationForBytesAlreadyTakenIsNoHangUp) {
    port.setPortOpen(true);
    writeMaster(pty.masterFd(), QByteArray(1, '\x05'));
    ASSERT_TRUE(reachesSlave(1)) << "the byte never reached the line";
    // The event loop sees the byte waiting, but a posted call that runs
    // before the read notification takes it first.
    int takenFirst = -1;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { takenFirst = port.InBufferCount(); },
        Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(takenFirst, 1);
    EXPECT_EQ(port.InBufferCount(), 1);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(port.Input(), QByteArray(1, '\x05'));

    writeMaster(pty.masterFd(), QByteArray("ok"));
    EXPECT_EQ(waitForBytes(port, 2, 10.0, Clock::current(), true), 2);
    EXPECT_EQ(port.Input(), QByteArray("ok"));
}
