#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "PtyPair.h"
#include "common/Clock.h"
#include "common/VbError.h"
#include "platform/QtComPort.h"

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
