#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "PtyTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// A transfer that keeps failing reopens the port before its sixth attempt,
// so that a line in a bad state starts afresh. Whether the device was really
// opened again shows in the process's descriptors: every open of the
// pseudo-terminal makes a new open file, which the test marks the first time
// it sees it (with a status flag a terminal ignores), so an unmarked one is a
// new open.
class LinkReopen : public PtyLink {
protected:
    // Marks the open files on the device not marked yet; returns how many.
    int markNewOpens() const {
        const std::string device = line->device().slavePath();
        int fresh = 0;
        const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System);
        for (const QString& name : fds) {
            const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + name);
            if (target.toStdString() != device) continue;
            const int fd = name.toInt();
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || (flags & O_APPEND)) continue;
            ::fcntl(fd, F_SETFL, flags | O_APPEND);
            ++fresh;
        }
        return fresh;
    }
    int attemptsSeen() const {
        int n = 0;
        for (const auto& e : device->frameLog().entries())
            if (e.direction == emu::Direction::Received) ++n;
        return n;
    }
    // Runs the failing transfer; the attempts the device had seen when each
    // new open of the device showed.
    template <class Transfer>
    std::vector<int> opensDuring(Transfer transfer) {
        markNewOpens();
        device->frameLog().clear();
        std::vector<int> opens;
        clock().onYield = [&] {
            for (int n = markNewOpens(); n > 0; --n) opens.push_back(attemptsSeen());
        };
        transfer();
        clock().onYield = nullptr;
        return opens;
    }
};

TEST_F(LinkReopen, AFailingModbusTransferOpensTheDeviceAgainBeforeItsSixthAttempt) {
    start(8, 8192, emu::Protocol::Modbus);
    image->setPart(false, 160);
    device->injectFault({emu::FaultKind::BadChecksum}, 10);
    const std::vector<int> opens = opensDuring(
        [&] { EXPECT_VB_ERROR(image->ReadFromSensor(0, 4, voRAM, voReadFromSensor), 1202); });
    EXPECT_EQ(attemptsSeen(), 10);
    ASSERT_EQ(opens.size(), 2u) << "opened for the transfer, and again after five attempts";
    EXPECT_LE(opens[0], 1);
    EXPECT_GE(opens[1], 5);
    EXPECT_LE(opens[1], 6);
    expectPortAfterTransfer();
}

TEST_F(LinkReopen, AFailingVoBusTransferOpensTheDeviceAgainBeforeItsSixthAttempt) {
    start(7);
    image->setPart(false, 184);
    device->injectFault({emu::FaultKind::WrongReady}, 1000);
    const std::vector<int> opens = opensDuring(
        [&] { EXPECT_VB_ERROR(image->ReadFromSensor(0, 1, voRAM, voReadFromSensor), 1201); });
    device->clearFaults();
    ASSERT_EQ(opens.size(), 2u) << "opened for the transfer, and again after five attempts";
    EXPECT_LE(opens[0], 1);
    EXPECT_GE(opens[1], 5);
    EXPECT_LE(opens[1], 6);
    expectPortAfterTransfer();
}

}  // namespace
}  // namespace MEMLINK_NS::test
