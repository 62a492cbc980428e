#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LinkTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// A unit whose ready byte comes late after every select, on a line that
// carries the bytes at its speed, so that the unit takes the next select
// only once it has answered the one before. Within a pass's 0.1 s wait a
// request goes once. Past it the answer comes after the next select has
// gone, where it must not be taken for that select's: a write goes never,
// and a read waits for slow timing, which waits long enough.
class LateReadyByte : public VirtualDeviceTest {
protected:
    void plugLate(int delayMs) {
        emu::DeviceProfile late = emu::DeviceProfile::ofPlatform(7);
        late.readyAfter = std::chrono::milliseconds(delayMs);
        plug(late);
        port->setPaced(true);
        sensor = connect();
        image = sensor->AdressLevel();
        image->setPart(false, 184);
        state().writeRam(10, std::vector<uint8_t>{0x5A});
        log().clear();
    }

    std::unique_ptr<ISensMem> sensor;
    std::shared_ptr<clsAdressLevel> image;
};

TEST_F(LateReadyByte, AWriteGoesOnceWithinTheWaitAndNeverPastIt) {
    for (const int delayMs : {45, 95, 150, 250, 400}) {
        SCOPED_TRACE(std::to_string(delayMs) + " ms");
        plugLate(delayMs);
        image->setValue(10, 1, voRAM, false, 0, voLSByteAtHighAdress, 0x33);
        if (delayMs < 98) {
            image->WriteToSensor(10, 1, voRAM, voWriteToSensor);
            EXPECT_EQ(requests(), std::vector<std::string>{"write RAM 10 x1"}) << log().dump();
            EXPECT_EQ(state().ram(10), 0x33);
        } else {
            EXPECT_VB_ERROR(image->WriteToSensor(10, 1, voRAM, voWriteToSensor), 1000);
            EXPECT_EQ(requests(), std::vector<std::string>()) << log().dump();
            EXPECT_EQ(state().ram(10), 0x5A);
        }
        clock().advance(5.0);
    }
}

TEST_F(LateReadyByte, AReadPastTheWaitIsAnsweredOnceInSlowTiming) {
    for (const int delayMs : {150, 400}) {
        SCOPED_TRACE(std::to_string(delayMs) + " ms");
        plugLate(delayMs);
        image->ReadFromSensor(10, 1, voRAM, voReadFromSensor);
        EXPECT_EQ(image->Value(10, 1), 0x5A);
        EXPECT_EQ(requests(), std::vector<std::string>{"read RAM 10 x1"}) << log().dump();
        clock().advance(5.0);
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
