#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "DeviceOnCom.h"
#include "LinkTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// A device that never answers ends a transfer in "Communication error" on
// each kind of line, quickly: on virtual time the waits move the virtual
// clock, on the pseudo-terminal the real clock reaches the deadlines. The
// bounds on real time are generous; they only prove that nothing hangs.
class SilentDevice : public LinkTestBase {
protected:
    static emu::DeviceProfile platform7() { return emu::DeviceProfile::ofPlatform(7); }

    template <class Mode>
    void expectCommunicationErrors(emu::DeviceOnCom<Mode>& line) {
        line.device().injectFault({emu::FaultKind::NoReady}, 1000000);
        ISensMem sensor;
        sensor.Connect(1, -1);
        const auto image = sensor.AdressLevel();
        image->setPart(false, 184);
        image->setValue(0, 1, voRAM, false, 0, voLSByteAtHighAdress, 9);
        EXPECT_VB_ERROR(image->WriteToSensor(0, 1, voRAM, voWriteToSensor), 1000);
        EXPECT_FALSE(image->AdressGotValueS(0, voRAM));
        if constexpr (std::is_same_v<Mode, emu::VirtualTime>) {
            // A read retries longest; on virtual time that costs nothing.
            EXPECT_VB_ERROR(image->ReadFromSensor(1, 1, voRAM, voReadFromSensor), 1000);
            EXPECT_FALSE(image->AdressGotValueP(1, voRAM));
        }
        sensor.ClosePort(1);
    }
};

TEST_F(SilentDevice, OnVirtualTimeTheTransfersEndInTheirErrorWithoutRealWaits) {
    emu::DeviceOnCom<emu::VirtualTime> line(frmCom(), platform7());
    QElapsedTimer real;
    real.start();
    expectCommunicationErrors(line);
    EXPECT_GT(line.clock().monotonicSeconds(), 1.0) << "the waits ran on virtual time";
    EXPECT_LT(real.elapsed(), 20000);
}

TEST_F(SilentDevice, OnThePseudoTerminalTheTransferEndsInItsErrorOnTheRealClock) {
    emu::DeviceOnCom<emu::PseudoTerminal> line(frmCom(), platform7(), 1,
                                               emu::LineClock::Pauses::Skipped);
    QElapsedTimer real;
    real.start();
    expectCommunicationErrors(line);
    EXPECT_LT(real.elapsed(), 60000);
}

}  // namespace
}  // namespace MEMLINK_NS::test
