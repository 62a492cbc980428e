/*
 * Fills humidity table 3 from the procedure's zero-offset and slope inputs. calibrate checks that
 * both are set, stores each point's entry in the memory image through the point's node, then
 * writes the whole table to the device EEPROM in one block. SpaceRH_Cal resets both inputs on
 * success and on error, and rethrows the error.
 */
#include "trimkit/HumidityCalibration.h"

#include "common/VbMath.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/clsAdressLevel.h"
#include "trimkit/CalInput.h"
#include "trimkit/CalRunTime.h"
#include "trimkit/CalSensor.h"
#include "trimkit/DeviceTable.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS {

using namespace MEMLINK_NS;

namespace {
const QString kZeroOffset = QStringLiteral("cvSpaceRHCalZeroOffset");
const QString kSlope = QStringLiteral("cvSpaceRHCalSlope");
constexpr int kTable = 3;
}  // namespace

void HumidityCalibration::SpaceRH_Cal() {
    try {
        calibrate();
    } catch (...) {
        m_procedure.resetInputs({"cvSpaceRHCalZeroOffset", "cvSpaceRHCalSlope"});
        throw;
    }
    m_procedure.resetInputs({"cvSpaceRHCalZeroOffset", "cvSpaceRHCalSlope"});
}

float HumidityCalibration::entry(int point, float Z, float S) {
    // Point i stands for the signal 0.375 + 0.257813 * i, so point 0 is 0.375 and point 16 is
    // 4.500008.
    const double signal = 0.375 + 0.257813 * point;
    const double r = CalRunTime::divide(signal - Z, S / 1000.0) * 10;
    // Example with Z = 0.4 and S = 40 at point 4: (1.406252 - 0.4) / 0.04 * 10 = 251.563, which
    // rounds to 252 and is stored as 2520.
    float v = vb::CSng(vb::RoundHalfEven(r) * 10);
    if (v < 0) v = 0;
    if (v > 10000) v = 10000;
    return v;
}

void HumidityCalibration::calibrate() {
    if (CalInput::isNotSet(m_procedure.input(kZeroOffset)))
        clsErrors::Raise(clsErrors::RHOffsetNotSet);
    if (CalInput::isNotSet(m_procedure.input(kSlope))) clsErrors::Raise(clsErrors::RHSlopeNotSet);
    const float Z = vb::CSng(CalInput::number(m_procedure.input(kZeroOffset)));
    const float S = vb::CSng(CalInput::number(m_procedure.input(kSlope)));
    for (int i = 0; i < DeviceTable::kPoints; ++i) {
        const float v = entry(i, Z, S);
        CalSensor::arrayNode(DeviceTable::pointKey(kTable, i))->setValue(vb::CLng(v), false);
    }
    // The block starts at point 0's address and runs 2 bytes per point, 34 bytes in all.
    const int32_t start = CalSensor::arrayNode(DeviceTable::pointKey(kTable, 0))->Adr();
    CalSensor::sensor().AdressLevel()->WriteToSensor(start, 2 * DeviceTable::kPoints, voEEPROM,
                                                     voAutoWriteToSensor);
}

}  // namespace TRIMKIT_NS
