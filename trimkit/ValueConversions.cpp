#include "trimkit/ValueConversions.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/VbMath.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "trimkit/CalSensor.h"

namespace TRIMKIT_NS {

namespace {

struct FactorRow {
    int code;
    double decimals;  // bits 0-1
    double divisor;   // bits 5-6
};

// raw value = user value times the factor of each code
// clang-format off
constexpr FactorRow kFactors[] = {
    // code  decimals  extra divisor
    {0,      1,        1},
    {1,      1000,     10},
    {2,      100,      16.375},
    {3,      10,       163.02},
};
// clang-format on

struct UnitRow {
    int code;
    const char* text;      // channels other than 9
    const char* channel9;  // channel 9, by the unit code of channel 4
};

// clang-format off
constexpr UnitRow kUnits[] = {
    // code  text        channel 9
    {0,      "",         ""},
    {1,      "C",        "litre/sec"},
    {2,      "\u00B0F",  "cbf/min"},
    {3,      "V",        ""},
    {4,      "ppm",      ""},
    {5,      "%",        ""},
    {6,      "g/kg",     ""},
    {7,      "",         ""},
};
// clang-format on

int decimalsCode(int32_t caseByte) {
    return caseByte & 0x03;
}
int unitCode(int32_t caseByte) {
    return (caseByte >> 2) & 0x07;
}
int divisorCode(int32_t caseByte) {
    return (caseByte >> 5) & 0x03;
}

const QString& fahrenheit() {
    static const QString text = QString::fromUtf8(kUnits[2].text);
    return text;
}

// The clean text: digits and "-" kept, "," and "." as ".", all else dropped.
QString cleanText(const QString& Txt) {
    QString clean;
    for (const QChar c : Txt) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            clean += c;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            clean += QLatin1Char('.');
        } else if (c == QLatin1Char('-')) {
            clean += c;
        }
    }
    return clean;
}

}  // namespace

int16_t ValueConversions::lngToSint(int32_t lngValue) {
    int64_t v = lngValue;
    if (v & 0x8000) v -= 65536;
    return vb::ToInteger(v);
}

int32_t ValueConversions::SintToLng(int16_t intValue) {
    return intValue < 0 ? intValue + 65536 : intValue;
}

float ValueConversions::getVal(const QString& Txt) {
    const QString clean = cleanText(Txt);
    // The leading number: optional "-", digits, optional "." and digits.
    int end = 0;
    if (end < clean.size() && clean[end] == QLatin1Char('-')) ++end;
    while (end < clean.size() && clean[end].isDigit()) ++end;
    if (end < clean.size() && clean[end] == QLatin1Char('.')) {
        ++end;
        while (end < clean.size() && clean[end].isDigit()) ++end;
    }
    bool ok = false;
    const double v = clean.left(end).toDouble(&ok);
    return ok ? vb::CSng(v) : 0.0f;
}

bool ValueConversions::holdsNumber(const QString& Txt) {
    for (const QChar c : cleanText(Txt)) {
        if (c.isDigit()) return true;
    }
    return false;
}

int32_t ValueConversions::caseByte(uint8_t Ch) {
    return CalSensor::arrayNode(QStringLiteral("eaCaseChannel_%1").arg(Ch))->Value(false);
}

double ValueConversions::decimalsFactor(int32_t caseByte) {
    return kFactors[decimalsCode(caseByte)].decimals;
}

double ValueConversions::divisorFactor(int32_t caseByte) {
    return kFactors[divisorCode(caseByte)].divisor;
}

QString ValueConversions::GetChanUnit(uint8_t Ch) {
    const int32_t own = caseByte(Ch);
    if (Ch == 9) return QString::fromUtf8(kUnits[unitCode(caseByte(4))].channel9);
    return QString::fromUtf8(kUnits[unitCode(own)].text);
}

float ValueConversions::ConvFromUser(const QString& Txt, uint8_t Ch) {
    const int32_t cb = caseByte(Ch);
    const float typed = getVal(Txt);
    float v = typed;
    if (GetChanUnit(Ch) == fahrenheit()) v = vb::CSng((v - 32.0) / 1.8);
    v = vb::CSng(v * decimalsFactor(cb));
    v = vb::CSng(v * divisorFactor(cb));
    // Degrees F are shown in hundredths, coarser than the words of a channel
    // with three decimals or an extra divisor: the nearest word of what the
    // last word shows can lie past it. That text stores the last word.
    const double nearest = vb::RoundHalfEven(v);
    for (const int16_t last :
         {std::numeric_limits<int16_t>::max(), std::numeric_limits<int16_t>::min()}) {
        if (last > 0 ? nearest > last : nearest < last) {
            float shown = static_cast<float>(SintToLng(last));
            ConvToUser(shown, Ch, false);
            if (shown == typed) return static_cast<float>(SintToLng(last));
        }
    }
    return static_cast<float>(SintToLng(vb::CInt(v)));
}

QString ValueConversions::ConvToUser(float& Value, uint8_t Ch, bool Komma) {
    Value = lngToSint(vb::CLng(Value));
    const int32_t cb = caseByte(Ch);
    Value = vb::CSng(Value / divisorFactor(cb));
    Value = vb::CSng(Value / decimalsFactor(cb));
    if (GetChanUnit(Ch) == fahrenheit()) {
        Value = vb::CSng(Value * 1.8 + 32.0);
        Value = vb::CSng(vb::RoundHalfEven(Value * 100.0) / 100.0);
    }
    QString text = singleText(Value);
    if (!Komma) text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

QString ValueConversions::singleText(float value) {
    // Only the decimal separator is the user's: some locales write their own
    // minus sign or digits, which getVal would drop when the text is read back.
    // Plain digits for the same reason: getVal drops the letter of 6.1E-05.
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    if (text.contains(QLatin1Char('e'))) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        text = QString::number(static_cast<double>(value), 'f', std::max(0, 6 - exponent));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) text.chop(1);
            if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        }
    }
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace TRIMKIT_NS
