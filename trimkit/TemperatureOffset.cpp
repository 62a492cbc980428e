/*
 * Shifts table 0 so that channel 4 reads a reference temperature. The reference comes from the
 * procedure input, or from an input box when that is not set, and is converted to channel 4's raw
 * units. The gap between this raw target and channel 4's current raw reading is added to every
 * word of table 0. The table is read fresh from the device EEPROM, updated in the memory image and
 * written back in one block. SpaceTempOffsetAdjust resets the input after success or error.
 */
#include "trimkit/TemperatureOffset.h"

#include <array>

#include "common/VbMath.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/clsAdressLevel.h"
#include "platform/Dialogs.h"
#include "trimkit/CalInput.h"
#include "trimkit/CalSensor.h"
#include "trimkit/DeviceTable.h"
#include "trimkit/ValueConversions.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS {

using namespace MEMLINK_NS;

namespace {
const QString kCorrectTemp = QStringLiteral("cvSpaceTempOffsetAdjustCorrectTemp");
constexpr int32_t kTableBytes = 2 * DeviceTable::kPoints;
}  // namespace

void TemperatureOffset::SpaceTempOffsetAdjust() {
    try {
        adjust();
    } catch (...) {
        m_procedure.resetInputs({"cvSpaceTempOffsetAdjustCorrectTemp"});
        throw;
    }
    m_procedure.resetInputs({"cvSpaceTempOffsetAdjustCorrectTemp"});
}

void TemperatureOffset::adjust() {
    if (CalInput::isNotSet(m_procedure.input(kCorrectTemp)))
        m_procedure.setInput(kCorrectTemp, VbVariant(double{askTemperature()}));
    const int32_t start = CalSensor::arrayNode(DeviceTable::pointKey(0, 0))->Adr();

    const float reference = vb::CSng(CalInput::number(m_procedure.input(kCorrectTemp)));
    // singleText writes the number in a form that getVal, inside ConvFromUser, reads back
    // unchanged.
    const float targetRaw =
        ValueConversions::ConvFromUser(ValueConversions::singleText(reference), 4);
    const int16_t target = ValueConversions::lngToSint(vb::CLng(targetRaw));
    const int16_t current =
        ValueConversions::lngToSint(CalSensor::arrayNode(QStringLiteral("raChan_4"))->Value(true));
    const float d = vb::CSng(static_cast<double>(target) - current);
    // Equal raw values leave the table untouched, and nothing is read from or written to the
    // device.
    if (d == 0) return;

    clsAdressLevel& image = *CalSensor::sensor().AdressLevel();
    image.ReadFromSensor(start, kTableBytes, voEEPROM, voReadFromSensor);
    // Every shifted word is checked before the first one is stored, so a
    // table that cannot take the shift stays as it was.
    std::array<int32_t, DeviceTable::kPoints> shifted{};
    for (int i = 0; i < DeviceTable::kPoints; ++i) {
        const int32_t word =
            image.Value(start + 2 * i, 2, voEEPROM, false, 0, voLSByteAtHighAdress);
        // Example: a word of -120 with d = 35 becomes -85, stored in its unsigned form 65451.
        const int16_t moved = vb::CInt(ValueConversions::lngToSint(word) + static_cast<double>(d));
        shifted[static_cast<size_t>(i)] = ValueConversions::SintToLng(moved);
    }
    for (int i = 0; i < DeviceTable::kPoints; ++i) {
        image.setValue(start + 2 * i, 2, voEEPROM, false, 0, voLSByteAtHighAdress,
                       shifted[static_cast<size_t>(i)]);
    }
    image.WriteToSensor(start, kTableBytes, voEEPROM, voAutoWriteToSensor);
}

float TemperatureOffset::askTemperature() {
    const std::optional<QString> answer =
        Dialogs::current().inputBox(QStringLiteral("Please enter correct temperature"));
    // A cancelled box, or an answer with no digit, raises Cancel.
    if (!answer || !ValueConversions::holdsNumber(*answer)) clsErrors::Raise(clsErrors::Cancel);
    return ValueConversions::getVal(*answer);
}

}  // namespace TRIMKIT_NS
