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

bool CanBe(const UnitIdentity& answering, const UnitIdentity& expected) {
    if (answering.part != expected.part) return false;
    return !answering.serial || answering.sameAs(expected);
}

std::optional<QString> AnotherUnitAnswers(const std::optional<UnitIdentity>& answering,
                                          const UnitIdentity& expected) {
    if (!answering || CanBe(*answering, expected)) return std::nullopt;
    return AnotherUnitText(*answering);
}

}  // namespace ventora
