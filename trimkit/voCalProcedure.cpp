/*
 * Runs one catalogue procedure chosen by its key, handing itself to the calibration class that
 * does the work. It also forwards conversions, table lookups and product-definition reads to their
 * helper classes. Inputs live in a collection created on first access. The live-reading step picks
 * an instruction line by key, reads the device's old CO2 value on each dialog tick and turns a
 * cancel into error 32755. A table generated for one part is cached between GetCO2Count05 calls.
 */
#include "trimkit/voCalProcedure.h"

#include "common/VbMath.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "trimkit/CO2Calibration.h"
#include "trimkit/CO2CountTable.h"
#include "trimkit/COHeaterCalibration.h"
#include "trimkit/COZeroSpanCalibration.h"
#include "trimkit/CalInput.h"
#include "trimkit/CalSensor.h"
#include "trimkit/DeviceTable.h"
#include "trimkit/HumidityCalibration.h"
#include "trimkit/LiveReadingDialog.h"
#include "trimkit/ProductDefinition.h"
#include "trimkit/Table05Generator.h"
#include "trimkit/TemperatureOffset.h"
#include "trimkit/ValueConversions.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalProcInputs.h"

namespace TRIMKIT_NS {

namespace {

struct ReadingLine {
    const char* key;
    const char* firstLine;
};

// The procedures that show the live reading, with the first line of their instruction.
// clang-format off
constexpr ReadingLine kReadingLines[] = {
    {"cpCO2ZeroCal",    "Expose the sensor to zero gas and"},
    {"cpCO2SpanCal",    "Expose the sensor to span gas and"},
    {"cpCO2BackGround", "Expose the sensor to fresh air and"},
};
// clang-format on

}  // namespace

voCalProcedure::voCalProcedure() = default;
voCalProcedure::~voCalProcedure() = default;

std::shared_ptr<voCalProcInputs> voCalProcedure::InputVariables() {
    if (!m_inputs) m_inputs = std::make_shared<voCalProcInputs>();
    return m_inputs;
}

VbVariant voCalProcedure::input(const QString& key) {
    // Goes through InputVariables, so the collection is created if it is absent before the key is
    // looked up with Item.
    return InputVariables()->Item(key)->Value();
}

void voCalProcedure::setInput(const QString& key, const VbVariant& value) {
    InputVariables()->Item(key)->setValue(value);
}

void voCalProcedure::resetInputs(std::initializer_list<const char*> keys) {
    // Each key is taken as Latin-1 and reset in the order given.
    for (const char* key : keys) setInput(QString::fromLatin1(key), CalInput::notSet());
}

VbVariant voCalProcedure::Run() {
    // Procedure keys compare exactly, unlike input keys. A key that matches no branch runs nothing
    // and still returns Empty.
    const QString& k = m_key;
    if (k == QLatin1String("cpCO2ZeroCal")) {
        CO2Calibration(*this).CO2ZeroCal();
    } else if (k == QLatin1String("cpCO2SpanCal")) {
        CO2Calibration(*this).CO2SpanCal();
    } else if (k == QLatin1String("cpRHcal")) {
        SpaceRH_Cal();
    } else if (k == QLatin1String("cpSpaceTempOffsetAdjust")) {
        TemperatureOffset(*this).SpaceTempOffsetAdjust();
    } else if (k == QLatin1String("cpCO2BackGround")) {
        CO2Calibration(*this).CO2BackGroundCal();
    } else if (k == QLatin1String("cpCO2OffsetCal")) {
        CO2Calibration(*this).CO2OffsetCal();
    } else if (k == QLatin1String("cpCOHeaterStart")) {
        COHeaterCalibration(*this).COHeaterStart();
    } else if (k == QLatin1String("cpCOHeaterCal")) {
        COHeaterCalibration(*this).COHeaterCal();
    } else if (k == QLatin1String("cpCOAHZeroSpanCal")) {
        COZeroSpanCalibration(*this).COAHZeroSpanCal();
    } else if (k == QLatin1String("cpCOZeroCal")) {
        COZeroSpanCalibration(*this).COZeroCal();
    }
    return VbVariant();
}

VbVariant voCalProcedure::SpaceRH_Cal() {
    HumidityCalibration(*this).SpaceRH_Cal();
    return VbVariant();
}

int16_t voCalProcedure::lngToSint(int32_t lngValue) {
    return ValueConversions::lngToSint(lngValue);
}
int32_t voCalProcedure::SintToLng(int16_t intValue) {
    return ValueConversions::SintToLng(intValue);
}
float voCalProcedure::getVal(const QString& Txt) {
    return ValueConversions::getVal(Txt);
}
QString voCalProcedure::GetChanUnit(uint8_t Ch) {
    return ValueConversions::GetChanUnit(Ch);
}

float voCalProcedure::ConvFromUser(const QString& Txt, uint8_t Ch) {
    return ValueConversions::ConvFromUser(Txt, Ch);
}

QString voCalProcedure::ConvToUser(float& Value, uint8_t Ch, bool Komma) {
    return ValueConversions::ConvToUser(Value, Ch, Komma);
}

QString voCalProcedure::ConvToUser(const float& Value, uint8_t Ch, bool Komma) {
    // The copy lets a constant or temporary reach the overload that writes back; the number
    // written back is discarded.
    float v = Value;
    return ConvToUser(v, Ch, Komma);
}

void voCalProcedure::ShowReadings() {
    const ReadingLine* line = nullptr;
    // Every entry is checked, so the last matching key would win; the three keys are distinct.
    for (const ReadingLine& l : kReadingLines) {
        if (m_key == QLatin1String(l.key)) line = &l;
    }
    if (!line) return;
    const auto read = [] {
        // The object level is fetched anew on each call rather than once for the whole dialog.
        const auto level = CalSensor::objectLevel();
        // The old CO2 node's value, read with true, becomes a number and then a single. A VbError
        // thrown here reaches the dialog, which shows it and keeps polling.
        return vb::CSng(
            CalInput::number(CalSensor::commonNode(*level, MEMLINK_NS::CO2Old)->Value(true)));
    };
    // Only a false result, from "Cancel", Escape or closing the window, raises error 32755; "Next"
    // returns normally.
    if (!LiveReadingDialog::current().showReadings(QString::fromUtf8(line->firstLine), read))
        clsErrors::Raise(clsErrors::Cancel);
}

void voCalProcedure::CalcZero(float N1, float DT1, float Ts, float Countgas1, float Span,
                              float& Zero) {
    CO2Calibration::CalcZero(N1, DT1, Ts, Countgas1, Span, Zero);
}

float voCalProcedure::GetCO2Count(float sngUnit) {
    return CO2CountTable::deviceCount(sngUnit);
}

float voCalProcedure::GetCO2Count05(uint8_t btePart, float sngUnit) {
    // The table is regenerated only when the part differs from the one recorded by the previous
    // successful call.
    if (btePart != m_table05Part) TableGenerate05(btePart, m_table05);
    // The search reads the cached points through the lambda, by index.
    const float count = CO2CountTable::search(
        [this](int i) { return m_table05[static_cast<size_t>(i)]; }, 15, sngUnit);
    // The part is recorded only after the search, so if generation or search throws, the next call
    // with this part generates the table again.
    m_table05Part = btePart;
    return count;
}

void voCalProcedure::GetSnsDef(uint8_t btePart, float& dA, float& dB, float& dC, float& dD,
                               float& dE, float& dTmax) {
    // The definition is read once, and its six coefficients are copied out to the caller's
    // references.
    const ProductDefinition def = ProductDefinition::read(btePart);
    dA = def.A;
    dB = def.B;
    dC = def.C;
    dD = def.D;
    dE = def.E;
    dTmax = def.Tmax;
}

void voCalProcedure::TableGenerate05(uint8_t btePart, std::span<float> sngTable) {
    // The part's definition is read on every call; no cache is kept here.
    Table05Generator::generate(ProductDefinition::read(btePart), sngTable);
}

float voCalProcedure::GetUnit(int32_t lngCount, int16_t intTable) {
    return DeviceTable::GetUnit(lngCount, intTable);
}

int32_t voCalProcedure::GetCount(float& sngUnit, int16_t intTable) {
    return DeviceTable::GetCount(sngUnit, intTable);
}

int32_t voCalProcedure::GetCount(const float& sngUnit, int16_t intTable) {
    // As with ConvToUser, the copy lets a constant reach the overload that writes back; the
    // searched value it writes is discarded.
    float v = sngUnit;
    return GetCount(v, intTable);
}

}  // namespace TRIMKIT_NS
