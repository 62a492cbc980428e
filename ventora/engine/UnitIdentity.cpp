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

WriteGate::Look LookFor(const std::optional<UnitIdentity>& answering,
                        const UnitIdentity& expected) {
    using Found = WriteGate::Look::Found;
    if (!answering) return {Found::Nothing, QString(), std::nullopt};
    if (answering->sameAs(expected)) return {Found::Expected, QString(), answering};
    if (answering->part != expected.part || answering->serial)
        return {Found::Another, AnotherUnitText(*answering), answering};
    return {Found::Nothing, QString(), answering};
}

std::optional<QString> AnotherUnitAnswers(const std::optional<UnitIdentity>& answering,
                                          const UnitIdentity& expected) {
    const WriteGate::Look look = LookFor(answering, expected);
    if (look.found != WriteGate::Look::Found::Another) return std::nullopt;
    return look.refusal;
}

}  // namespace ventora
