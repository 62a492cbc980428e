#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>

#include "ProcessUsage.h"
#include "PtyTestSupport.h"
#include "platform/QtComPort.h"

namespace MEMLINK_NS::test {
namespace {

struct UnplugCase {
    const char* name;
    emu::Protocol protocol;
    // The answer the device hangs up in: every second answer of the own
    // protocol is a ready byte, so an even one is a data reply.
    int answer;
    // Bytes of that answer that still reach the line: none leaves the link
    // waiting, some leave it in the middle of a reply.
    std::size_t bytesFirst;
};

void PrintTo(const UnplugCase& c, std::ostream* os) {
    *os << c.name;
}

class UnpluggedDevice : public PtyLink, public ::testing::WithParamInterface<UnplugCase> {};

// The moment the device went, seen from the test process.
struct Moment {
    std::atomic<double> wall{0};
    std::atomic<double> cpu{0};
    std::atomic<bool> seen{false};
};

TEST_P(UnpluggedDevice, EndsTheTransferAtOnceWithThePortClosed) {
    const UnplugCase& c = GetParam();
    start(8, 8192, c.protocol);
    randomEeprom(8192);
    image->ReadFromSensor(0, 6, voEEPROM, voReadFromSensor);
    Moment gone;
    device->unplugDuringAnswer(c.answer, c.bytesFirst, [&gone] {
        gone.cpu = emu::processCpuSeconds();
        gone.wall = emu::monotonicSeconds();
        gone.seen = true;
    });
    try {
        image->ReadFromSensor(0, 240, voEEPROM, voReadFromSensor);
        ADD_FAILURE() << "the read went on without the device";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 8020) << e.text().toStdString();
    }
    const double wall = emu::monotonicSeconds() - gone.wall;
    const double cpu = emu::processCpuSeconds() - gone.cpu;
    ASSERT_TRUE(gone.seen) << "the read ended before the device hung up";
    EXPECT_LT(wall, 1.0) << "the transfer ended within a second of the device going";
    // Well under a spinning wait, which takes a whole core until its time-out.
    EXPECT_LT(cpu, 0.05) << "process CPU time after the device went, over " << wall << " s";
    EXPECT_FALSE(com1().PortOpen());
    EXPECT_FALSE(static_cast<QtComPort&>(com1()).holdsDevice()) << "the device is let go";
    EXPECT_FALSE(gCancel);
    EXPECT_TRUE(traceLines.last().startsWith(QStringLiteral("Serial port")));
    EXPECT_TRUE(traceLines.last().endsWith(QStringLiteral(": the device was disconnected")))
        << traceLines.last().toStdString();

    device->plugBack();
    image->ReadFromSensor(6, 6, voEEPROM, voReadFromSensor);
    expectPortAfterTransfer();
}

INSTANTIATE_TEST_SUITE_P(
    BothProtocols, UnpluggedDevice,
    ::testing::Values(UnplugCase{"VoBusWhileAwaitingTheReply", emu::Protocol::VoBus, 8, 0},
                      UnplugCase{"VoBusWhileAwaitingTheReadyByte", emu::Protocol::VoBus, 7, 0},
                      UnplugCase{"VoBusInTheMiddleOfAReply", emu::Protocol::VoBus, 8, 3},
                      UnplugCase{"ModbusWhileAwaitingTheReply", emu::Protocol::Modbus, 3, 0},
                      UnplugCase{"ModbusInTheMiddleOfAReply", emu::Protocol::Modbus, 3, 10}),
    [](const ::testing::TestParamInfo<UnplugCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace MEMLINK_NS::test
