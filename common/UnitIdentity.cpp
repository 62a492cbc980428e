/*
 * Builds the label text: part 7 with serial 42 gives "700042".
 */
#include "common/UnitIdentity.h"

QString UnitIdentity::serialText() const {
    if (!serial) return QString();
    return QString::number(part) + QStringLiteral("%1").arg(*serial, 5, 10, QLatin1Char('0'));
}
