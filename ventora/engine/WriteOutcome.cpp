#include "ventora/engine/WriteOutcome.h"

#include "ventora/engine/ProgramState.h"

namespace ventora {

namespace {

const QString kParagraph = QStringLiteral("\r\n\r\n");

}  // namespace

WriteReach ReachBetween(const WriteCount& before, const WriteCount& after) {
    if (after.accepted != before.accepted) return WriteReach::Part;
    if (after.unanswered != before.unanswered) return WriteReach::Maybe;
    return WriteReach::Nothing;
}

QString SettingsReachedText(WriteReach reach) {
    switch (reach) {
        case WriteReach::Part:
            return QStringLiteral(
                "Part of the settings reached the unit: a Read shows what it "
                "holds.");
        case WriteReach::Maybe:
            return QStringLiteral(
                "Part of the settings may have reached the unit: a Read shows "
                "what it holds.");
        case WriteReach::Nothing:
            break;
    }
    return QString();
}

QString ValueReachedText(WriteReach reach) {
    if (reach == WriteReach::Nothing) return QString();
    return QStringLiteral("The unit may already hold the new value: a Read shows it.");
}

QString CalibrationReachedText(WriteReach reach) {
    switch (reach) {
        case WriteReach::Part:
            return QStringLiteral(
                "The calibration was interrupted: the unit now holds part of it "
                "and must be calibrated again.");
        case WriteReach::Maybe:
            return QStringLiteral(
                "The calibration was interrupted: the unit may now hold part of "
                "it and must be calibrated again.");
        case WriteReach::Nothing:
            break;
    }
    return QString();
}

QString LeftUnlockedText() {
    return QStringLiteral(
        "The unit's EEPROM could not be locked again: it is locked as soon as the unit answers.");
}

QString FailedWriteText(const QString& failure, const QString& reached, bool leftUnlocked) {
    if (failure.isEmpty() || failure == CancelText()) return failure;
    QString text = failure;
    auto add = [&text](const QString& paragraph) {
        if (!paragraph.isEmpty() && !text.contains(paragraph)) text += kParagraph + paragraph;
    };
    add(reached);
    if (leftUnlocked) add(LeftUnlockedText());
    return text;
}

QString WithLockState(const QString& failure, bool leftUnlocked) {
    return FailedWriteText(failure, QString(), leftUnlocked);
}

}  // namespace ventora
