#include <gtest/gtest.h>

#include "PtyTestSupport.h"
#include "VbErrorAssertions.h"

namespace MEMLINK_NS::test {
namespace {

using namespace std::chrono_literals;

// A device whose reply bytes come far apart, on a line that stays there.
class SlowModbusReply : public PtyLink {
protected:
    void SetUp() override {
        PtyLink::SetUp();
        start(8, 8192, emu::Protocol::Modbus);
        image->setPart(false, 160);
        device->setRam(0, {0x12, 0x34});
    }
};

TEST_F(SlowModbusReply, PausesBetweenTheBytesWithinTheTimeOutStillMakeTheReply) {
    device->injectFault({emu::FaultKind::SlowBytes, 60ms}, 1);
    image->ReadFromSensor(0, 2, voRAM, voReadFromSensor);
    EXPECT_EQ(image->Value(0, 1, voRAM), 0x12);
    EXPECT_EQ(image->Value(1, 1, voRAM), 0x34);
    expectPortAfterTransfer();
}

// Bytes 300 ms apart never make a whole reply within an attempt's second:
// every attempt goes by, the late one that reopens the port included, and
// the read ends in its own error. A slow line is no unplugged device.
TEST_F(SlowModbusReply, BytesTooFarApartEndTheReadInItsOwnErrorNotAsAPortGone) {
    device->injectFault({emu::FaultKind::SlowBytes, 300ms}, 10);
    const int error = errorOf([&] { image->ReadFromSensor(0, 2, voRAM, voReadFromSensor); });
    EXPECT_TRUE(error == 1000 || error == 1202) << "error " << error << ": "
                                                << traceLines.join(QLatin1Char('|')).toStdString();
    for (const QString& line : traceLines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Serial port"))) << line.toStdString();
    expectPortAfterTransfer();
}

}  // namespace
}  // namespace MEMLINK_NS::test
