#include "ventora/engine/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace ventora {

QString NumberText(double value) {
    // A Single carries about seven significant digits; more would show the
    // binary representation's noise (70.7 as 70.69999694824219).
    QString text = QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7);
    // A value that is -0.0, or a negative too small for a float, prints as "-0" and is shown as
    // plain 0.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
    return text;
}

std::optional<double> TypedNumber(const QString& text) {
    // Groups: 1 the sign, 2 the whole digits, 3 the fraction digits after one "." or ",".
    // Exponents ("1e5"), a second point and inner blanks ("1 000") do not match.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    // A sign or a point alone ("-", "+", ",") matches the pattern but carries no digit, so it is
    // refused.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
    // QString::toDouble reads the C locale's form only, whatever the
    // desktop's language.
    const QString digits = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    const QString fraction = m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3);
    // Only "-" is passed on. For example "-,5" becomes "-0.5" and "12," becomes "12.0".
    const QString sign = m.captured(1) == QLatin1String("-") ? m.captured(1) : QString();
    return (sign + digits + QLatin1Char('.') + fraction).toDouble();
}

std::optional<int> TypedNetworkId(const QString& text, int low, int high) {
    const std::optional<double> typed = TypedNumber(text);
    if (!typed) return std::nullopt;
    const double id = *typed;
    // Both ends are inclusive. "5,0" reads as 5.0 and passes the floor test, while "4.5" fails it
    // and is refused rather than rounded.
    if (id != std::floor(id) || id < low || id > high) return std::nullopt;
    return static_cast<int>(id);
}

namespace {

// How a technician may write the unit a box shows: as shown, and a
// temperature's with or without its degree sign.
QStringList spellingsOf(const QString& unit) {
    // U+00B0, the degree sign.
    const QChar degree(0x00B0);
    QStringList spellings{unit};
    // "C" also accepts "°C", and "°C" (two characters, the degree first) also accepts "C".
    if (unit == QLatin1String("C") || unit == QLatin1String("F"))
        spellings << degree + unit;
    else if (unit.size() == 2 && unit.front() == degree)
        spellings << unit.mid(1);
    return spellings;
}

}  // namespace

std::optional<double> TypedNumber(const QString& text, const QString& unit) {
    if (unit.isEmpty()) return TypedNumber(text);
    const QString trimmed = text.trimmed();
    for (const QString& spelling : spellingsOf(unit))
        if (trimmed.endsWith(spelling, Qt::CaseInsensitive))
            if (const std::optional<double> number = TypedNumber(trimmed.chopped(spelling.size())))
                return number;
    // A bare number without its unit is still taken. Text that ends in the unit but has no number
    // before it fails here too, because letters never match the pattern.
    return TypedNumber(text);
}

QString RangeRefusalText(const QString& what, const QString& low, const QString& high,
                         const QString& unit) {
    QString text = what + QStringLiteral(" takes ") + low + QStringLiteral(" to ") + high;
    // With an empty unit no trailing blank is added.
    if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
    return text;
}

QString NoUnitRefusalText(const QString& what) {
    return what + QStringLiteral(" takes no value: its channel has no unit to take one in");
}

}  // namespace ventora
