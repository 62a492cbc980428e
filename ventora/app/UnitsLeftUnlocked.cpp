/*
 * Keeps records of units left unlocked in the "Unlocked" settings section and tells the technician
 * about them. install resets the keeper, hands it to UnlockedUnits and loads. load turns each
 * settings entry back into a record, deletes entries it cannot read, and lets UnlockedUnits forget
 * records another run ended. tell reloads, marks each record of this run not yet told as told, and
 * shows one box for all of them. fromSettings accepts only text that settingsKey and settingsValue
 * would write back unchanged.
 */
#include "ventora/app/UnitsLeftUnlocked.h"

#include <QRegularExpression>
#include <QStringList>
#include <set>

#include "common/NetworkId.h"
#include "platform/ComPortTable.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/WriteOutcome.h"

namespace ventora::UnitsLeftUnlocked {

namespace {

using UnlockedUnits::Place;
using UnlockedUnits::Record;
using UnlockedUnits::Relock;
using UnlockedUnits::State;

const QString kSection = QStringLiteral("Unlocked");

// fromSettings reads back only these three names.
QString layerName(Place::Layer layer) {
    switch (layer) {
        case Place::Layer::Own:
            return QStringLiteral("own");
        case Place::Layer::Link:
            return QStringLiteral("link");
        case Place::Layer::OlderLink:
            return QStringLiteral("link2");
    }
    return QString();
}

// Unlocked and Locked are both stored as "unlocked", which fromSettings reads as acknowledged,
// neither unsure nor refusing.
QString stateName(State state) {
    switch (state) {
        case State::MayBeUnlocked:
            return QStringLiteral("maybe");
        case State::LockUnsure:
            return QStringLiteral("unsure");
        case State::RefusesLock:
            return QStringLiteral("refuses");
        case State::Unlocked:
        case State::Locked:
            break;
    }
    return QStringLiteral("unlocked");
}

// The settings as the records' keeper. It remembers which keys it wrote
// and read back, so that a key that has gone since was ended by another run.
class SettingsKeeper : public UnlockedUnits::Keeper {
public:
    // When the save fails, the key is not remembered and the failure text is returned.
    std::optional<QString> keep(const Record& record) override {
        const QString key = settingsKey(record);
        if (const std::optional<SettingsFailure> failure =
                UserSettings::SaveSetting(kSection, key, settingsValue(record)))
            return failure->text();
        m_kept.insert(key);
        return std::nullopt;
    }
    void drop(const Record& record) override {
        const QString key = settingsKey(record);
        m_kept.erase(key);
        UserSettings::DeleteSetting(kSection, key);
    }
    // Only keys this keeper wrote or read back can be judged. Such a key that is absent from the
    // section, or has an empty value, counts as ended: for example, "184-12345" deleted by another
    // run gives true. When no key is known, the settings are not read at all.
    std::vector<bool> endedElsewhere(const std::vector<Record>& records) override {
        std::vector<bool> ended(records.size(), false);
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (m_kept.count(settingsKey(records[i])) != 0) kept.push_back(i);
        if (kept.empty()) return ended;
        std::set<QString> present;
        for (const auto& [key, value] : UserSettings::GetAllSettings(kSection))
            if (!value.isEmpty()) present.insert(key);
        for (const std::size_t i : kept) ended[i] = present.count(settingsKey(records[i])) == 0;
        return ended;
    }
    void known(const QString& key) { m_kept.insert(key); }
    void reset() { m_kept.clear(); }

private:
    std::set<QString> m_kept;
};

// One shared keeper for install, load and UnlockedUnits.
SettingsKeeper& keeper() {
    static SettingsKeeper settings;
    return settings;
}

bool sameUnit(const Record& record, const std::optional<LastLook>& look) {
    return look && record.unit.sameAs(look->unit);
}

// Why the record still stands, as far as the closing knows.
QString reason(const Record& record, const std::optional<LastLook>& closing) {
    // Checked in this order: an unnamed record first, then a refused lock, then what the closing
    // look found for this same unit.
    if (!record.named())
        return QStringLiteral(
            "a write to it stopped before it was locked again, and its serial number was never "
            "read, so the program cannot tell it from another unit and does not lock it by "
            "itself");
    if (record.state() == State::RefusesLock) return QStringLiteral("it refuses the lock");
    if (sameUnit(record, closing) && closing->outcome == Relock::AnotherUnit)
        return QStringLiteral("another unit answers on COM%1 in its place").arg(record.place.port);
    if (sameUnit(record, closing) && closing->outcome == Relock::Away)
        return QStringLiteral("it has not answered since a write to it stopped");
    return QStringLiteral("a write to it stopped before it was locked again");
}

}  // namespace

void install() {
    // Reset before loading, so only keys in the settings now count as known.
    keeper().reset();
    UnlockedUnits::setKeeper(&keeper());
    load();
}

void load() {
    QStringList foreign;
    for (const auto& [key, value] : UserSettings::GetAllSettings(kSection)) {
        const std::optional<Record> record = fromSettings(key, value);
        // A key this version does not write (an older one's, a hand edit)
        // names no unit it could ever lock.
        if (!record) {
            foreign << key;
            continue;
        }
        // Marked known before restore, so that endedElsewhere can later notice the key vanishing.
        keeper().known(key);
        UnlockedUnits::restore(*record);
    }
    // In one write, however many there are.
    if (!foreign.isEmpty()) UserSettings::DeleteSettings(kSection, foreign);
    UnlockedUnits::forgetEndedElsewhere();
}

void tell(const std::optional<LastLook>& closing) {
    // Reloaded first, so units another run has locked since are not reported.
    load();
    std::vector<Record> untold;
    for (const Record& record : UnlockedUnits::all())
        if (record.ours && !record.told) untold.push_back(record);
    // With nothing to tell there is no box, and the wait note is left as it is.
    if (untold.empty()) return;
    for (Record& record : untold) {
        // Handed to the keeper again: what it holds now is what is said.
        UnlockedUnits::markTold(record);
        // markTold hands the record to the keeper again, so unkept is re-read after it to match
        // what the keeper holds now.
        if (const std::optional<Record> now = UnlockedUnits::recordOf(record.unit))
            record.unkept = now->unkept;
    }
    // The closing's wait window does not stand over what the technician reads.
    Common::ShowMessage(QString());
    Dialogs::current().messageBox(stillUnlockedText(untold, closing), Dialogs::Buttons::Ok,
                                  Dialogs::Icon::None, UserSettings::applicationName());
}

QString unitName(const Record& record) {
    // For example, "an X" becomes "the X", and a name with no article becomes "the unit". Serial,
    // network ID and port are then appended, as in "... SN <serial> with ID 3 on COM4".
    QString kind = DeviceName(PlatformOfPart(record.unit.part));
    if (kind.startsWith(QLatin1String("an ")))
        kind = QStringLiteral("the ") + kind.mid(3);
    else if (kind.startsWith(QLatin1String("a ")))
        kind = QStringLiteral("the ") + kind.mid(2);
    else
        kind = QStringLiteral("the unit");
    if (record.named()) kind += QStringLiteral(" SN ") + record.unit.serialText();
    if (record.place.networkId) kind += QStringLiteral(" with ID %1").arg(*record.place.networkId);
    return kind + QStringLiteral(" on COM%1").arg(record.place.port);
}

QString stillUnlockedText(const std::vector<Record>& records,
                          const std::optional<LastLook>& closing) {
    QStringList paragraphs;
    for (const Record& record : records) {
        QString name = unitName(record);
        // Only the first character is capitalised, turning "the" into "The".
        name[0] = name[0].toUpper();
        const bool unsure = record.state() == State::LockUnsure;
        // LockUnsure counts as "may be" too, but unsure is checked first for its own wording.
        const bool maybe = record.state() == State::MayBeUnlocked || unsure;
        QString text = name + (maybe ? QStringLiteral(" may still be unlocked: ")
                                     : QStringLiteral(" is still unlocked: "));
        if (unsure && record.named())
            text +=
                QStringLiteral("whether the lock sent to it after a write reached it is not known");
        else if (maybe && record.named())
            text += QStringLiteral(
                "it stopped answering when it was sent the unlock, so it may have taken it");
        else
            text += reason(record, closing);
        text += maybe ? QStringLiteral(", and its EEPROM would then take any write.")
                      : QStringLiteral(", and its EEPROM takes any write.");
        const QString onlyThisRun =
            record.unkept ? UnkeptRecordClause(UnlockedUnits::notKept()) : QString();
        // An unnamed record that does not refuse the lock gets no closing sentence.
        if (record.state() == State::RefusesLock)
            text += QStringLiteral(" It is asked again when a window of this program opens on it") +
                    onlyThisRun + QLatin1Char('.');
        else if (record.named())
            text += QStringLiteral(
                        " It is locked as soon as a window of this program opens on it again") +
                    onlyThisRun + QLatin1Char('.');
        paragraphs << text;
    }
    // One paragraph per record, separated by a blank line.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

QString settingsKey(const Record& record) {
    // An unknown serial is written as 0; for example, part 184 with serial 12345 gives
    // "184-12345".
    return QStringLiteral("%1-%2").arg(record.unit.part).arg(record.unit.serial.value_or(0));
}

QString settingsValue(const Record& record) {
    // For example, Own on port 3 with no network ID, idx 1, idy 2, state MayBeUnlocked and told
    // gives "own COM3 single 1 2 maybe told".
    return QStringList{layerName(record.place.layer),
                       QStringLiteral("COM%1").arg(record.place.port),
                       record.place.networkId ? QString::number(*record.place.networkId)
                                              : QStringLiteral("single"),
                       QString::number(record.place.idx),
                       QString::number(record.place.idy),
                       stateName(record.state()),
                       record.told ? QStringLiteral("told") : QStringLiteral("untold")}
        .join(QLatin1Char(' '));
}

std::optional<Record> fromSettings(const QString& key, const QString& value) {
    static const QRegularExpression keyForm(QStringLiteral("^(\\d{1,3})-(\\d{1,8})$"));
    static const QRegularExpression valueForm(
        QStringLiteral("^(own|link|link2) COM(\\d{1,5}) (single|\\d{1,5}) (\\d{1,3}) (\\d{1,3}) "
                       "(unlocked|maybe|unsure|refuses) (told|untold)$"));
    const QRegularExpressionMatch k = keyForm.match(key);
    const QRegularExpressionMatch v = valueForm.match(value);
    // Both key and value must match in full, or the entry is treated as foreign.
    if (!k.hasMatch() || !v.hasMatch()) return std::nullopt;
    const int part = k.captured(1).toInt();
    const int port = v.captured(2).toInt();
    const int idx = v.captured(4).toInt();
    const int idy = v.captured(5).toInt();
    const bool single = v.captured(3) == QLatin1String("single");
    const int id = single ? 0 : v.captured(3).toInt();
    // The patterns bound only the digit counts; these checks bound the values, such as a port from
    // 1 to ComPortTable::Size.
    if (part > 255 || port < 1 || port > ComPortTable::Size || idx > 255 || idy > 255 ||
        id > NetworkIds::Highest)
        return std::nullopt;

    Record record;
    record.unit = {static_cast<uint8_t>(part), k.captured(2).toUInt()};
    const QString layer = v.captured(1);
    record.place.layer = layer == QLatin1String("own")    ? Place::Layer::Own
                         : layer == QLatin1String("link") ? Place::Layer::Link
                                                          : Place::Layer::OlderLink;
    record.place.port = static_cast<int16_t>(port);
    // "single" leaves networkId empty, which settingsValue writes back as "single".
    if (!single) record.place.networkId = static_cast<int16_t>(id);
    record.place.idx = static_cast<int16_t>(idx);
    record.place.idy = static_cast<int16_t>(idy);
    const QString state = v.captured(6);
    // Only "maybe" leaves the unlock unacknowledged, while "unsure" and "refuses" each set their
    // own flag.
    record.acknowledged = state != QLatin1String("maybe");
    record.lockUnsure = state == QLatin1String("unsure");
    record.refuses = state == QLatin1String("refuses");
    record.told = v.captured(7) == QLatin1String("told");
    // Only the form this version writes: "184-012345" would name the unit
    // "184-12345" and be kept beside its key, never ended.
    if (settingsKey(record) != key || settingsValue(record) != value) return std::nullopt;
    return record;
}

}  // namespace ventora::UnitsLeftUnlocked
