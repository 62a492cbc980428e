#include "ventora/engine/UnitIdentity.h"

namespace ventora {

QString AnotherUnitLine(const UnitIdentity& connected) {
    const QString serial = connected.serial
                               ? connected.serialText()
                               : QStringLiteral("unknown (part byte %1)").arg(connected.part);
    return QStringLiteral("Another unit is connected: SN %1").arg(serial);
}

QString AnotherUnitText(const UnitIdentity& connected) {
    return AnotherUnitLine(connected) + QStringLiteral("; start again from the start dialog");
}

}  // namespace ventora
