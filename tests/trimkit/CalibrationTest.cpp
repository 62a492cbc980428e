/*
 * Resets the library state on both setup and teardown and points per-user settings at a temporary
 * folder. Teardown releases the calibration, the connection, the global calibration sensor and the
 * device, in that order.
 */
#include "CalibrationTest.h"

#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "trimkit/CalSensor.h"

namespace TRIMKIT_NS::test {

CalibrationTest::CalibrationTest() {
    MEMLINK_NS::resetLibraryState();
    UserSettings::setStorageFolder(settingsFolder.path());
}

CalibrationTest::~CalibrationTest() {
    cal.reset();
    sensor.reset();
    gCalSensor = nullptr;
    device.reset();
    MEMLINK_NS::resetLibraryState();
}

void CalibrationTest::plug(int platform) {
    // Replaces any earlier device. cal gets a raw pointer to sensor, which the fixture keeps
    // owning.
    device = std::make_unique<CalibrationDevice>(clock, platform);
    sensor = device->connect();
    cal = std::make_unique<ISensCalibration>();
    cal->setSensor(sensor.get());
}

}  // namespace TRIMKIT_NS::test
