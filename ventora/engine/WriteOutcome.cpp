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

QString LeftUnlockedText(UnlockedUnits::State state, LockedBy lockedBy) {
    const QString when = lockedBy == LockedBy::ThisWindow
                             ? QStringLiteral("it is locked once this message is closed, as soon "
                                              "as the unit answers.")
                             : QStringLiteral("it is locked as soon as a window of this program "
                                              "opens on it.");
    switch (state) {
        case UnlockedUnits::State::Unlocked:
            return QStringLiteral("The unit's EEPROM could not be locked again: ") + when;
        case UnlockedUnits::State::MayBeUnlocked:
            return QStringLiteral(
                       "The unit may have taken the unlock before it stopped answering: ") +
                   when;
        case UnlockedUnits::State::RefusesLock:
            return UnitRefusesLockText();
        case UnlockedUnits::State::Locked:
            break;
    }
    return QString();
}

QString UnitRefusesLockText() {
    return QStringLiteral(
        "The unit refuses the lock: its EEPROM stays unlocked and takes any write. It is asked "
        "again when a window of this program opens on it.");
}

QString FailedWriteText(const QString& failure, const QString& reached,
                        UnlockedUnits::State state, LockedBy lockedBy) {
    if (failure.isEmpty() || failure == CancelText()) return failure;
    QString text = failure;
    auto add = [&text](const QString& paragraph) {
        if (!paragraph.isEmpty() && !text.contains(paragraph)) text += kParagraph + paragraph;
    };
    add(reached);
    add(LeftUnlockedText(state, lockedBy));
    return text;
}

QString WithLockState(const QString& failure, UnlockedUnits::State state) {
    return FailedWriteText(failure, QString(), state);
}

}  // namespace ventora
