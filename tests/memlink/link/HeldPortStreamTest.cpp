// The older build keeps its port open between transfers; a device that sends
// unasked meanwhile must not grow the program's memory.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "ProcessUsage.h"
#include "PtyTestSupport.h"
#include "platform/QtComPort.h"

namespace MEMLINK_NS::test {
namespace {

void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(PtyLink, HeldPortKeepsMemoryFlatWhileTheDeviceStreams) {
    start(8, 8192, emu::Protocol::Modbus);
    const std::vector<uint8_t> eeprom = randomEeprom(8192);
    image->ReadFromSensor(0, 32, voEEPROM, voReadFromSensor);
    ASSERT_TRUE(com1().PortOpen()) << "the older build holds its port";

    // About 4 KB/s, each byte a write of its own as from a real line.
    device->startStreaming(std::chrono::microseconds(250));
    runEventLoop(500);
    const long before = emu::residentBytes();
    const std::size_t streamedBefore = device->streamedBytes();
    runEventLoop(3000);
    const long after = emu::residentBytes();
    const std::size_t streamed = device->streamedBytes() - streamedBefore;
    device->stopStreaming();

    ASSERT_GT(before, 0);
    EXPECT_GT(streamed, 2u * QtComPort::ReadBufferSize) << "the stream outran the buffer";
    EXPECT_LT(after - before, 2L << 20)
        << "resident memory grew from " << before << " to " << after;

    // The next exchange drops what the stream left and reads as usual.
    image->ReadFromSensor(32, 32, voEEPROM, voReadFromSensor);
    for (int a = 32; a < 64; ++a) EXPECT_EQ(image->Value(a, 1, voEEPROM), eeprom[a]) << a;
    expectPortAfterTransfer();
}

}  // namespace
}  // namespace MEMLINK_NS::test
