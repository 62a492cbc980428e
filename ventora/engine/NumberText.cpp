#include "ventora/engine/NumberText.h"

#include <QLocale>

namespace ventora {

QString NumberText(double value) {
    // A Single carries about seven significant digits; more would show the
    // binary representation's noise (70.7 as 70.69999694824219).
    QString text = QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
    return text;
}

QString RangeRefusalText(const QString& what, const QString& low, const QString& high,
                         const QString& unit) {
    QString text = what + QStringLiteral(" takes ") + low + QStringLiteral(" to ") + high;
    if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
    return text;
}

QString NoUnitRefusalText(const QString& what) {
    return what + QStringLiteral(" takes no value: its channel has no unit to take one in");
}

}  // namespace ventora
