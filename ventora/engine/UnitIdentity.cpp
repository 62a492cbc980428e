/*
 * Builds the refusal texts for when a different unit answers, and decides from the part byte and
 * serial number whether an answering unit can be, is, or is not the expected one.
 */
#include "ventora/engine/UnitIdentity.h"

#include <QStringList>

namespace ventora {

namespace {

// A unit as the texts name it: its serial number, or its part byte when
// that could not be read.
QString unitName(const UnitIdentity& unit) {
    const QString serial =
        unit.serial ? unit.serialText() : QStringLiteral("unknown (part byte %1)").arg(unit.part);
    return QStringLiteral("SN ") + serial;
}

}  // namespace

QString AnotherUnitLine(const UnitIdentity& connected) {
    return QStringLiteral("Another unit is connected: ") + unitName(connected);
}

QString AnotherUnitText(const UnitIdentity& connected) {
    return AnotherUnitLine(connected) + QStringLiteral("; start again from the start dialog");
}

QString ReadNotKeptText(ReadFor action, const UnitIdentity& read,
                        const std::optional<UnitIdentity>& atEnd, const UnitIdentity& own) {
    // The window's own unit is always listed first. Units that are the own one, or whose name is
    // already listed, are skipped, so at most three names appear.
    QStringList met{unitName(own)};
    for (const std::optional<UnitIdentity>& unit : {std::optional<UnitIdentity>(read), atEnd}) {
        if (!unit || unit->sameAs(own)) continue;
        const QString name = unitName(*unit);
        if (!met.contains(name)) met << name;
    }
    // Names join as "SN x, SN y and SN z"; a single name stands alone.
    QString units = met.size() == 1 ? met.front()
                                    : met.mid(0, met.size() - 1).join(QStringLiteral(", ")) +
                                          QStringLiteral(" and ") + met.back();
    units += QStringLiteral(" answered");
    if (!atEnd) units += QStringLiteral(", and no unit at its end");
    QString sentence;
    switch (action) {
        case ReadFor::Read:
            sentence = QStringLiteral(
                "Nothing of the read was kept: the unit on the line changed during it (%1).");
            break;
        case ReadFor::Save:
            sentence = QStringLiteral(
                "No file was saved: the unit on the line changed while the settings were read "
                "(%1).");
            break;
        case ReadFor::ReadBack:
            sentence = QStringLiteral(
                "Nothing read back after the load was kept: the unit on the line changed while "
                "it was read (%1).");
            break;
    }
    sentence = sentence.arg(units);
    // When the unit answering at the end cannot be the own one, the another-unit refusal comes
    // first, as the checks before an action give it.
    if (atEnd && !CanBe(*atEnd, own))
        return AnotherUnitText(*atEnd) + QStringLiteral("\r\n\r\n") + sentence;
    return sentence;
}

bool CanBe(const UnitIdentity& answering, const UnitIdentity& expected) {
    if (answering.part != expected.part) return false;
    // A missing serial number cannot rule the unit out, so a matching part byte alone is enough.
    return !answering.serial || answering.sameAs(expected);
}

WriteGate::Look LookFor(const std::optional<UnitIdentity>& answering,
                        const UnitIdentity& expected) {
    using Found = WriteGate::Look::Found;
    if (!answering) return {Found::Nothing, QString(), std::nullopt};
    if (answering->sameAs(expected)) return {Found::Expected, QString(), answering};
    // A different part byte, or a serial number that was read and is not the own one, means
    // another unit. A matching part byte without a serial number stays unknown but still carries
    // what answered.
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
