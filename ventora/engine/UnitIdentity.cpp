#include "ventora/engine/UnitIdentity.h"

namespace ventora {

QString AnotherUnitText(const UnitIdentity& connected) {
    const QString serial = connected.serial && !connected.serial->isEmpty()
                               ? *connected.serial
                               : QStringLiteral("unknown (part byte %1)").arg(connected.part);
    return QStringLiteral("Another unit is connected: SN %1; start again from the start dialog")
        .arg(serial);
}

}  // namespace ventora
