#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <numeric>
#include <vector>

#include "PtyPair.h"
#include "RawSerialPort.h"

namespace emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads what arrives on fd until count bytes or the time-out.
Bytes readFd(int fd, std::size_t count, int timeoutMs = 3000) {
    Bytes received;
    while (received.size() < count) {
        pollfd in{fd, POLLIN, 0};
        if (::poll(&in, 1, timeoutMs) <= 0 || !(in.revents & POLLIN)) break;
        std::uint8_t buffer[512];
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - received.size()));
        if (n <= 0) break;
        received.insert(received.end(), buffer, buffer + n);
    }
    return received;
}

void writeFd(int fd, const Bytes& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(PtyPair, MasterSeesNoHangUpWhenThePortClosesBetweenTransfers) {
    PtyPair pty;
    for (int transfer = 0; transfer < 2; ++transfer) {
        RawSerialPort port(pty.devicePath());
        port.send(Bytes{0x10, 0x20});
        EXPECT_EQ(readFd(pty.masterFd(), 2), (Bytes{0x10, 0x20}));
    }
    pollfd master{pty.masterFd(), POLLIN, 0};
    ASSERT_GE(::poll(&master, 1, 0), 0);
    EXPECT_EQ(master.revents & (POLLHUP | POLLERR), 0);
}

TEST(PtyPair, EveryByteValuePassesUnchangedBothWays) {
    PtyPair pty;
    // Opened without any settings of its own: the pair's raw mode alone must do.
    const int far = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);

    writeFd(pty.masterFd(), all);
    EXPECT_EQ(readFd(far, all.size()), all);
    writeFd(far, all);
    // Nothing echoed before the far side's own bytes.
    EXPECT_EQ(readFd(pty.masterFd(), all.size()), all);
    ::close(far);
}

TEST(PtyPair, LinkFollowsThePairAndVanishesWhileClosed) {
    std::filesystem::path directory;
    {
        PtyPair pty(PtyPair::Link::Temporary);
        const auto link = pty.linkPath();
        directory = link.parent_path();
        ASSERT_FALSE(link.empty());
        EXPECT_EQ(pty.devicePath(), link.string());
        EXPECT_EQ(std::filesystem::read_symlink(link), pty.slavePath());

        pty.close();
        EXPECT_FALSE(pty.isOpen());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
        EXPECT_THROW(RawSerialPort{link.string()}, std::system_error);

        pty.reopen();
        EXPECT_EQ(std::filesystem::read_symlink(link), pty.slavePath());
        RawSerialPort port(link.string());
        port.send(Bytes{0x5A});
        EXPECT_EQ(readFd(pty.masterFd(), 1), Bytes{0x5A});
    }
    EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(PtyPair, FarSideHangsUpWhenThePairCloses) {
    PtyPair pty;
    RawSerialPort port(pty.slavePath());
    pty.close();
    pollfd in{port.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&in, 1, 3000), 1);
    EXPECT_NE(in.revents & (POLLHUP | POLLERR), 0);
}

TEST(PtyPair, ReportsTheLineSettingsTheFarSideSet) {
    PtyPair pty;
    EXPECT_EQ(pty.lineSettings()->text(), "9600,n,8,1");
    RawSerialPort port(pty.devicePath(), {19200, 'n', 8, 2});
    EXPECT_EQ(pty.lineSettings()->text(), "19200,n,8,2");
    // The kernel keeps a pseudo-terminal at 8 data bits without parity.
    port.setLineSettings({9600, 'e', 7, 1});
    EXPECT_EQ(pty.lineSettings()->text(), "9600,n,8,1");
}

}  // namespace
}  // namespace emu
