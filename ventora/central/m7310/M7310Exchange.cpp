/*
 * Converts M7310 cell values to box texts and back, building on the case-byte conversions in
 * Functions. Levels go through RawToValue and ValueToRaw, and weight levels add or remove the
 * hysteresis in 64-bit arithmetic before narrowing. word16 decides whether a result fits a 16-bit
 * cell.
 */
#include "ventora/central/m7310/M7310Exchange.h"

#include <QLocale>
#include <QRegularExpression>

#include "common/VbMath.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/Common.h"

namespace ventora::M7310Exchange {

namespace {

constexpr int32_t kLowestSigned16 = -32768;
constexpr int32_t kHighestSigned16 = 32767;

// Whatever ToUnsigned16 gives outside 0..65535 means no 16-bit cell can hold the value.
std::optional<int32_t> word16(int32_t raw) {
    const float word = Common::ToUnsigned16(static_cast<float>(raw));
    if (word < 0.0f || word > 65535.0f) return std::nullopt;
    return static_cast<int32_t>(word);
}

}  // namespace

// The system locale picks the decimal separator, and 'g' with 15 digits drops trailing zeros.
QString NumberText(double value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString LevelText(int32_t raw, int32_t caseValue) {
    return NumberText(Functions::RawToValue(raw, caseValue));
}

std::optional<int32_t> LevelWord(const QString& text, int32_t caseValue) {
    return word16(Functions::ValueToRaw(Common::ParseNumber(text), caseValue));
}

QString WeightLevelText(int32_t raw, int32_t hysteresis, int32_t caseValue) {
    return LevelText(vb::ToLong(int64_t{raw} - hysteresis), caseValue);
}

// Example: with hysteresis 20, case 0 and the text -5, the raw is 15, which is below 20, so the
// cell gets 20 and belowZero is set.
WeightLevel WeightLevelWord(const QString& text, int32_t hysteresis, int32_t caseValue) {
    const int32_t raw = vb::ToLong(
        int64_t{Functions::ValueToRaw(Common::ParseNumber(text), caseValue)} + hysteresis);
    if (raw < hysteresis) return {word16(hysteresis), true};
    return {word16(raw), false};
}

QString DisplayText(int32_t channel) {
    if (channel == 0) return {};
    const QStringList names = snsM7310::DisplayModes();
    // Channel 0 has already returned; a name is used only when its index is in range and the name
    // is not empty.
    if (channel > 0 && channel < names.size() && !names.at(channel).isEmpty())
        return names.at(channel);
    return QString::number(channel);
}

int32_t DisplayChannel(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    const QStringList names = snsM7310::DisplayModes();
    const qsizetype named = names.indexOf(text);
    if (named >= 0) return static_cast<int32_t>(named);
    bool ok = false;
    const int32_t channel = text.toInt(&ok);
    // A number counts only when the whole text is an optional minus followed by digits.
    if (ok && number.match(text).hasMatch()) return channel;
    return static_cast<int32_t>(names.size());
}

int32_t TemperatureUnit(int32_t caseValue) {
    return (caseValue & 0x1C) >> 2;
}

bool TwaOnP0(int32_t cell) {
    return cell == snsM7310::TWAonP0Value();
}

int32_t P0Cell(bool twaTicked, int32_t held) {
    // A cell that matches neither choice is kept for as long as the box still agrees with it.
    if (TwaOnP0(held) == twaTicked) return held;
    return twaTicked ? snsM7310::TWAonP0Value() : snsM7310::CO2onP0Value();
}

QString ConvertedTemperature(const QString& text, int32_t fromCase, int32_t toCase) {
    const double x = Functions::TypedNumber(text);
    const int32_t raw = Functions::ValueToRaw(x, fromCase);
    // Within the signed 16-bit range the raw is masked to a word and shown as a send would write
    // it, at toCase's decimals.
    if (raw >= kLowestSigned16 && raw <= kHighestSigned16) return LevelText(raw & 0xFFFF, toCase);
    const bool fromF = Functions::UnitName(fromCase) == QLatin1String("F");
    const bool toF = Functions::UnitName(toCase) == QLatin1String("F");
    const double celsius = fromF ? Functions::FahrenheitToCelsius(x) : x;
    return NumberText(vb::Round(toF ? Functions::CelsiusToFahrenheit(celsius) : celsius, 2));
}

}  // namespace ventora::M7310Exchange
