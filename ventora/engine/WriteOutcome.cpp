/*
 * Builds the sentences a failed write shows the technician. ReachBetween turns two WriteCount
 * snapshots into a WriteReach, and the *ReachedText functions turn that into a sentence.
 * LeftUnlockedText adds the EEPROM lock state, with the unkept-record clause when there is one.
 * FailedWriteText joins these into blank-line paragraphs. RefusedPartWayText and EndLookText frame
 * the message for a step that another unit answered.
 */
#include "ventora/engine/WriteOutcome.h"

#include "common/RefusedElsewhere.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/UnitIdentity.h"

namespace ventora {

namespace {

// The separator for every joined message; RefusedPartWayText also splits on it, so a step's own
// text must use the same CRLF pair.
const QString kParagraph = QStringLiteral("\r\n\r\n");

}  // namespace

// Checks the counters from the furthest stage down, so the most complete outcome wins. For
// example, before {accepted 0} and after {accepted 3, stoppedAtLock 1} gives AllButLock, not Part.
// Only differences between the two counts matter.
WriteReach ReachBetween(const WriteCount& before, const WriteCount& after) {
    if (after.stoppedAtSave != before.stoppedAtSave) return WriteReach::AllButSave;
    if (after.stoppedAtLock != before.stoppedAtLock) return WriteReach::AllButLock;
    if (after.accepted != before.accepted) return WriteReach::Part;
    if (after.unanswered != before.unanswered) return WriteReach::Maybe;
    if (after.others != before.others) return WriteReach::NoSetting;
    return WriteReach::Nothing;
}

QString SettingsReachedText(WriteReach reach, SettingsKept kept) {
    const bool ram = kept == SettingsKept::InRamUntilSaved;
    switch (reach) {
        case WriteReach::AllButSave:
            // RAM-kept units take writes into RAM and the save moves them to EEPROM; other units
            // work the other way round, so the doubtful stage names the other memory.
            return ram ? QStringLiteral(
                             "Every setting reached the unit's RAM, but whether the unit saved "
                             "them to its EEPROM is not known: until it has, a power cycle loses "
                             "them. Sending them again saves them.")
                       : QStringLiteral(
                             "Every setting reached the unit's EEPROM, but whether the unit took "
                             "them into its RAM is not known: sending them again does that.");
        // Only the closing lock failed, so every setting is in memory. The lock state is added
        // apart, by LeftUnlockedText.
        case WriteReach::AllButLock:
            return ram ? QStringLiteral("Every setting reached the unit's RAM.")
                       : QStringLiteral("Every setting reached the unit's EEPROM.");
        case WriteReach::Part:
            return ram ? QStringLiteral(
                             "Part of the settings reached the unit: a Read shows what it "
                             "holds. They are in its RAM only, and a power cycle loses them.")
                       : QStringLiteral(
                             "Part of the settings reached the unit: a Read shows what it "
                             "holds.");
        case WriteReach::Maybe:
            return ram ? QStringLiteral(
                             "Part of the settings may have reached the unit: a Read shows "
                             "what it holds. Any that did are in its RAM only, and a power "
                             "cycle loses them.")
                       : QStringLiteral(
                             "Part of the settings may have reached the unit: a Read shows "
                             "what it holds.");
        case WriteReach::NoSetting:
            return QStringLiteral("None of the settings reached the unit.");
        case WriteReach::Nothing:
            break;
    }
    return QString();
}

QString ValueReachedText(WriteReach reach) {
    // Every reach from Maybe up gets the same hedged sentence for a single value.
    if (reach == WriteReach::Nothing || reach == WriteReach::NoSetting) return QString();
    return QStringLiteral("The unit may already hold the new value: a Read shows it.");
}

// AllButLock and AllButSave share Part's wording here: for a calibration, even every frame written
// counts as interrupted.
QString CalibrationReachedText(WriteReach reach) {
    switch (reach) {
        case WriteReach::Part:
        case WriteReach::AllButLock:
        case WriteReach::AllButSave:
            return QStringLiteral(
                "The calibration was interrupted: the unit now holds part of it "
                "and must be calibrated again.");
        case WriteReach::Maybe:
            return QStringLiteral(
                "The calibration was interrupted: the unit may now hold part of "
                "it and must be calibrated again.");
        case WriteReach::Nothing:
        case WriteReach::NoSetting:
            break;
    }
    return QString();
}

QString WeighingLeftText(bool fullTank) {
    return QStringLiteral(
               "The unit was told to weigh the %1 tank, and whether it did is not known: "
               "calibrate it again.")
        .arg(fullTank ? QStringLiteral("full") : QStringLiteral("empty"));
}

QString SensorCalibrationText(const QString& what, bool plural, CalibrationLeft left,
                              WriteReach closing, SettingsKept kept) {
    // start ends with the cell name so each branch can add its verb, and hold agrees in number.
    // For example, "zero word", not plural, Part gives "...the sensor's zero word now holds part
    // of it...".
    const QString start = QStringLiteral("The calibration was interrupted: the sensor's ") + what;
    const QString hold = plural ? QStringLiteral("hold") : QStringLiteral("holds");
    switch (left) {
        case CalibrationLeft::MaybeAllOrNone:
            return start +
                   QStringLiteral(" may hold all of it or none, and must be calibrated again.");
        case CalibrationLeft::MaybePart:
            return start + QStringLiteral(" may now hold part of it and must be calibrated again.");
        case CalibrationLeft::Part:
            return start + QStringLiteral(" now ") + hold +
                   QStringLiteral(" part of it and must be calibrated again.");
        case CalibrationLeft::All:
            break;
    }
    const QString all = start + QStringLiteral(" now ") + hold + QStringLiteral(" all of it");
    // Once all cells are written, only a failed save leaves doubt. A failed lock (the default
    // closing) ends with the plain sentence.
    if (closing != WriteReach::AllButSave) return all + QLatin1Char('.');
    if (kept == SettingsKept::InRamUntilSaved)
        return all + QStringLiteral(
                         ", but whether the sensor saved it to its EEPROM is not known: until it "
                         "has, a power cycle loses it. Calibrating again saves it.");
    return all + QStringLiteral(
                     ", but whether the sensor took it into its RAM is not known: calibrating "
                     "again does that.");
}

namespace {

// The shared tail of every unlocked-state sentence: when the lock comes, plus the unkept-record
// clause when UnlockedUnits::notKept() gives a reason, and the final full stop.
QString whenLocked(LockedBy lockedBy) {
    return (lockedBy == LockedBy::ThisWindow
                ? QStringLiteral("it is locked once this message is closed, as soon as the unit "
                                 "answers")
                : QStringLiteral("it is locked as soon as a window of this program opens on it")) +
           UnkeptRecordClause(UnlockedUnits::notKept()) + QLatin1Char('.');
}

}  // namespace

// Each state's lead-in ends with a colon or "and ", so the whenLocked tail completes the sentence.
QString LeftUnlockedText(UnlockedUnits::State state, LockedBy lockedBy) {
    const QString when = whenLocked(lockedBy);
    switch (state) {
        case UnlockedUnits::State::Unlocked:
            return QStringLiteral("The unit's EEPROM could not be locked again: ") + when;
        case UnlockedUnits::State::MayBeUnlocked:
            return QStringLiteral(
                       "The unit may have taken the unlock before it stopped answering: ") +
                   when;
        case UnlockedUnits::State::LockUnsure:
            return QStringLiteral(
                       "The unit may not have taken the lock sent to it: its EEPROM may still "
                       "be unlocked, and ") +
                   when;
        // RefusesLock has its own sentence, which ignores lockedBy.
        case UnlockedUnits::State::RefusesLock:
            return UnitRefusesLockText();
        case UnlockedUnits::State::Locked:
            break;
    }
    return QString();
}

QString UnitRefusesLockText() {
    return QStringLiteral(
               "The unit refuses the lock: its EEPROM stays unlocked and takes any write. It is "
               "asked again when a window of this program opens on it") +
           UnkeptRecordClause(UnlockedUnits::notKept()) + QLatin1Char('.');
}

// nullopt means the record is kept and no clause is added; otherwise the reason is appended
// verbatim after "as".
QString UnkeptRecordClause(const std::optional<QString>& why) {
    if (!why) return QString();
    return QStringLiteral(", but only while this program runs: its record cannot be kept, as ") +
           *why;
}

QString FailedWriteText(const QString& failure, const QString& reached, UnlockedUnits::State state,
                        LockedBy lockedBy) {
    // An empty failure means nothing failed, and a cancel stays a bare cancel text, so neither
    // gets the reach or lock paragraphs.
    if (failure.isEmpty() || failure == CancelText()) return failure;
    QString text = failure;
    auto add = [&text](const QString& paragraph) {
        // Empty paragraphs, and any the text already holds, are skipped, so a message passed
        // through twice gains nothing twice.
        if (!paragraph.isEmpty() && !text.contains(paragraph)) text += kParagraph + paragraph;
    };
    add(reached);
    add(LeftUnlockedText(state, lockedBy));
    return text;
}

QString RefusedPartWayText(const QString& said, const QString& reached, UnlockedUnits::State state,
                           const std::optional<UnitIdentity>& own,
                           const std::optional<UnitIdentity>& other, LockedBy lockedBy) {
    // The refusal is the first paragraph of what the step said; what the
    // step said after it (a calibration's part left in the unit) is said of
    // its own unit, once that unit is named.
    const qsizetype refusalEnd = said.indexOf(kParagraph);
    // Without a separator, the whole of said is the refusal and after stays empty.
    const QString refusal = refusalEnd < 0 ? said : said.left(refusalEnd);
    const QString after = refusalEnd < 0 ? QString() : said.mid(refusalEnd + kParagraph.size());
    const QString left = LeftUnlockedText(state, lockedBy);
    // Whether a frame of the step reached the other unit, which refused it:
    // the look right after that refusal found it (common/RefusedElsewhere.h).
    // Taken also without that unit's name, so that no later step says it.
    const bool otherRefused = RefusedElsewhere::take(other);
    // Whether there is anything to say of the step's own unit: its trailing text, the reach
    // sentence, or a lock state other than Locked.
    const bool ownSaid = !after.isEmpty() || !reached.isEmpty() || !left.isEmpty();
    if (!ownSaid && !otherRefused) return refusal;
    QString text = refusal + kParagraph;
    if (otherRefused) {
        text += QStringLiteral(
                    "A frame of it reached SN %1, which refused it and holds nothing "
                    "of it.")
                    .arg(other->serialText());
        if (!ownSaid) return text;
        text += QLatin1Char(' ');
    } else if (other) {
        text += QStringLiteral("Nothing of it reached SN %1. ").arg(other->serialText());
    }
    // The lead-in ends with a colon: the step's own text, then the reach and lock sentences,
    // follow as paragraphs about this unit.
    text +=
        own ? QStringLiteral("Before it, the unit SN %1 was on the line:").arg(own->serialText())
            : QStringLiteral("Before it, the unit the window was opened on was on the line:");
    if (!after.isEmpty()) text += kParagraph + after;
    // text is never empty or a cancel here, so FailedWriteText always considers the reach and lock
    // paragraphs.
    return FailedWriteText(text, reached, state, lockedBy);
}

QString EndLookText(const QString& failure, const WriteGate::EndLook& end, LockedBy lockedBy) {
    const bool another =
        end.look.found == WriteGate::Look::Found::Another && end.look.unit.has_value();
    // The failure may have named the other unit already.
    QString named;
    if (another && !failure.contains(AnotherUnitText(*end.look.unit)))
        named = AnotherUnitText(*end.look.unit) + kParagraph;
    QString why;
    if (end.lockAwaited) {
        const QString serial = end.lockAwaited->serialText();
        // A step that ended well had every write acknowledged before its lock.
        const QString all = QStringLiteral("Every write reached the unit SN %1, but ").arg(serial);
        // An empty failure opens with the all-writes sentence; a non-empty one names the unit by
        // SN alone.
        if (another) {
            why =
                named +
                (failure.isEmpty()
                     ? all + QStringLiteral("the lock that ended them may have reached the other "
                                            "unit instead: its EEPROM may still be unlocked, and ")
                     : QStringLiteral("The lock that ended the write may have reached the other "
                                      "unit instead: the unit SN %1 may still be unlocked, and ")
                           .arg(serial));
        } else {
            // With no other unit identified, the text says the unit stopped answering after the
            // lock.
            why = (failure.isEmpty() ? all + QStringLiteral("it")
                                     : QStringLiteral("The unit SN %1").arg(serial)) +
                  QStringLiteral(
                      " stopped answering right after the lock that ended the write: "
                      "whether the lock reached it is not known, its EEPROM may still be "
                      "unlocked, and ");
        }
        why += whenLocked(lockedBy);
    } else if (another) {
        // Falls back to a generic name when the unit the step began with has no identity.
        const QString own = end.before
                                ? QStringLiteral("the unit SN %1").arg(end.before->serialText())
                                : QStringLiteral("the unit the step began with");
        const QString other = end.look.unit->serialText();
        // The placeholders swap between the two texts: .arg(other, own) puts the other SN first in
        // the moved-cable sentence, and .arg(own, other) puts the own unit first in the switch-box
        // sentence.
        why = named +
              (end.afterABreak
                   ? QStringLiteral("Nothing the step wrote went to SN %1: every frame of it "
                                    "went to %2, and the cable was moved to SN %1 after the "
                                    "last one.")
                         .arg(other, own)
                   : QStringLiteral(
                         "The unit on the line changed at the end of the step with no break in "
                         "the line, as a switch box changes it: what was written since the unit "
                         "was last read went to %1, or, from the moment the line was switched, "
                         "to SN %2. A Read of each unit shows what it holds.")
                         .arg(own, other));
    }
    // No lock was waiting and no other unit was identified: the failure stands as it is, possibly
    // empty.
    if (why.isEmpty()) return failure;
    return failure.isEmpty() ? why : failure + kParagraph + why;
}

// Passes an empty reach, so only the lock-state paragraph can be added, with the default
// ThisWindow locker.
QString WithLockState(const QString& failure, UnlockedUnits::State state) {
    return FailedWriteText(failure, QString(), state);
}

}  // namespace ventora
