#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "PtyPair.h"
#include "RawSerialPort.h"
#include "ReadOnlyFolder.h"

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

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const std::string& content) {
    std::ofstream(file) << content;
}

// A folder as someone has it, with what a link path may meet: their file, a
// folder, a link a killed run left behind (to a pseudo-terminal long gone),
// and a file beside the name the link is to have.
class LinkPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        writeFile(at("keep.txt"), "precious");
        fs::create_directory(at("adir"));
        fs::create_directory(at("ro"));
        fs::create_symlink("/dev/pts/ventora-gone", at("stale"));
        writeFile(at("tty.new"), "mine");
    }
    fs::path at(const std::string& name) const {
        return fs::path(temporary.path().toStdString()) / name;
    }
    // What the folder holds apart from the link being made.
    void expectLeftAsItWas() const {
        EXPECT_EQ(contentOf(at("keep.txt")), "precious");
        EXPECT_TRUE(fs::is_directory(at("adir")));
        EXPECT_TRUE(fs::is_empty(at("adir")));
        EXPECT_TRUE(fs::is_empty(at("ro")));
        EXPECT_EQ(contentOf(at("tty.new")), "mine");
        EXPECT_FALSE(fs::exists(at("nodir")));
    }

    QTemporaryDir temporary;
};

// A link is made only where nothing stands but a link (the one a killed run
// left) and the folder takes it; anything else is refused, said as the
// refusal says, and left as it was; a link made goes when the pair closes.
TEST_F(LinkPathTest, TheLinkReplacesNothingButALink) {
    struct Case {
        const char* link;
        const char* refusal;  // after "<link>: ", %1 the folder; null: made
    };
    const Case cases[] = {
        {"keep.txt",
         "a file, not a link; it is left as it is (only a link, such as one a killed run left, "
         "is replaced)"},
        {"adir", "a folder; the link needs a name of its own in it"},
        {"nodir/tty", "its folder %1/nodir does not exist"},
        {"keep.txt/tty", "its folder %1/keep.txt is not a folder"},
        {"ro/tty", "its folder %1/ro is not writable"},
        {"stale", nullptr},
        {"tty", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const fs::path link = at(c.link);
        std::optional<ReadOnlyFolder> readOnly;
        if (std::string(c.link) == "ro/tty") {
            readOnly.emplace(QString::fromStdString(at("ro").string()));
            if (!readOnly->held()) continue;  // the file system lets root write any folder
        }
        if (c.refusal) {
            std::string refusal = c.refusal;
            if (const std::size_t folder = refusal.find("%1"); folder != std::string::npos)
                refusal.replace(folder, 2, temporary.path().toStdString());
            refusal = link.string() + ": " + refusal;
            EXPECT_EQ(PtyPair::linkRefusal(link), refusal);
            try {
                PtyPair pty(link);
                ADD_FAILURE() << "made a link at " << link;
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(e.what(), refusal);
            }
        } else {
            EXPECT_EQ(PtyPair::linkRefusal(link), std::nullopt);
            {
                PtyPair pty(link);
                EXPECT_EQ(fs::read_symlink(link), pty.slavePath());
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
        }
        readOnly.reset();
        expectLeftAsItWas();
    }
}

// What someone put in the link's place while the pair was open is theirs:
// the pair's close leaves it, and its reopen refuses to replace it.
TEST_F(LinkPathTest, WhatTookTheLinksPlaceIsLeftAsItIs) {
    const fs::path link = at("tty");
    PtyPair pty(link);
    fs::remove(link);
    writeFile(link, "theirs");
    pty.close();
    EXPECT_EQ(contentOf(link), "theirs");
    EXPECT_THROW(pty.reopen(), std::invalid_argument);
    EXPECT_FALSE(pty.isOpen());
    EXPECT_EQ(contentOf(link), "theirs");
    expectLeftAsItWas();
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
