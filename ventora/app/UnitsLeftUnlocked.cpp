#include "ventora/app/UnitsLeftUnlocked.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/ComPortTable.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/snscom.h"

namespace ventora::UnitsLeftUnlocked {

namespace {

using Layer = UnitLeftUnlocked::Layer;

const QString kSection = QStringLiteral("Unlocked");
constexpr int16_t kSingleOwnId = 30;

QString keyOf(int16_t port) {
    return QStringLiteral("COM%1").arg(port);
}

// The units the technician has been told of and that are still left unlocked.
std::vector<UnitLeftUnlocked>& told() {
    static std::vector<UnitLeftUnlocked> units;
    return units;
}

QString layerName(Layer layer) {
    switch (layer) {
        case Layer::Own:
            return QStringLiteral("own");
        case Layer::Link:
            return QStringLiteral("link");
        case Layer::OlderLink:
            return QStringLiteral("link2");
    }
    return QString();
}

std::optional<Layer> layerOf(const QString& name) {
    for (const Layer layer : {Layer::Own, Layer::Link, Layer::OlderLink})
        if (layerName(layer) == name) return layer;
    return std::nullopt;
}

bool networked(const UnitLeftUnlocked& unit) {
    return unit.layer == Layer::Own ? unit.id != kSingleOwnId : unit.id >= 0;
}

// Locks one unit through its layer; true when it is no longer left unlocked.
bool lock(const UnitLeftUnlocked& unit) {
    switch (unit.layer) {
        case Layer::Own: {
            const float busId = SensorBusID;
            SensorBusID = unit.id;
            const QString status = StatusText;
            StatusText.clear();
            LockIfLeftUnlocked();
            const bool left = EEPROMLeftUnlocked();
            StatusText = status;
            SensorBusID = busId;
            return !left;
        }
        case Layer::Link:
            return memlink::LockLinkUnit(unit);
        case Layer::OlderLink:
            return memlink2::LockLinkUnit(unit);
    }
    return false;
}

void keep(const std::vector<UnitLeftUnlocked>& units) {
    for (int16_t port = 1; port <= ComPortTable::Size; ++port) {
        std::vector<UnitLeftUnlocked> onPort;
        for (const UnitLeftUnlocked& unit : units)
            if (unit.port == port) onPort.push_back(unit);
        if (onPort.empty()) {
            if (!UserSettings::GetSetting(kSection, keyOf(port)).isEmpty())
                UserSettings::DeleteSetting(kSection, keyOf(port));
        } else {
            UserSettings::SaveSetting(kSection, keyOf(port), settingsValue(onPort));
        }
    }
}

}  // namespace

std::vector<UnitLeftUnlocked> all() {
    std::vector<UnitLeftUnlocked> units;
    for (const OwnUnitLeftUnlocked& unit : OwnUnitsLeftUnlocked())
        units.push_back(
            {Layer::Own, unit.port, static_cast<int16_t>(unit.busId), 0, 0, unit.recipe});
    for (auto&& part : {memlink::LinkUnitsLeftUnlocked(), memlink2::LinkUnitsLeftUnlocked()})
        units.insert(units.end(), part.begin(), part.end());
    return units;
}

void load() {
    told().clear();
    for (int16_t port = 1; port <= ComPortTable::Size; ++port) {
        for (const UnitLeftUnlocked& unit :
             fromSettingsValue(port, UserSettings::GetSetting(kSection, keyOf(port)))) {
            switch (unit.layer) {
                case Layer::Own:
                    RecordOwnUnitLeftUnlocked({unit.port, unit.id, unit.recipe});
                    break;
                case Layer::Link:
                    memlink::KeepLinkUnitLeftUnlocked(unit);
                    break;
                case Layer::OlderLink:
                    memlink2::KeepLinkUnitLeftUnlocked(unit);
                    break;
            }
            // Told in the run that left it so.
            told().push_back(unit);
        }
    }
}

void lockOnPort(int16_t port) {
    const std::vector<UnitLeftUnlocked> units = all();
    bool any = false;
    for (const UnitLeftUnlocked& unit : units) {
        if (unit.port != port) continue;
        any = true;
        lock(unit);
    }
    if (any) keep(all());
}

void tellAndKeep() {
    const std::vector<UnitLeftUnlocked> units = all();
    std::vector<UnitLeftUnlocked>& known = told();
    // A unit locked since it was told is told again should it be left so again.
    known.erase(std::remove_if(known.begin(), known.end(),
                               [&units](const UnitLeftUnlocked& unit) {
                                   return std::find(units.begin(), units.end(), unit) ==
                                          units.end();
                               }),
                known.end());
    std::vector<UnitLeftUnlocked> untold;
    for (const UnitLeftUnlocked& unit : units)
        if (std::find(known.begin(), known.end(), unit) == known.end()) untold.push_back(unit);
    keep(units);
    if (untold.empty()) return;
    known.insert(known.end(), untold.begin(), untold.end());
    // The closing's wait window does not stand over what the technician reads.
    Common::ShowMessage(QString());
    Dialogs::current().messageBox(stillUnlockedText(untold), Dialogs::Buttons::Ok,
                                  Dialogs::Icon::None, UserSettings::applicationName());
}

QString unitName(const UnitLeftUnlocked& unit) {
    QString kind = DeviceName(PlatformOfPart(unit.recipe.part));
    if (kind.startsWith(QLatin1String("an ")))
        kind = QStringLiteral("the ") + kind.mid(3);
    else if (kind.startsWith(QLatin1String("a ")))
        kind = QStringLiteral("the ") + kind.mid(2);
    else
        kind = QStringLiteral("the unit");
    if (networked(unit)) kind += QStringLiteral(" with ID %1").arg(unit.id);
    return kind + QStringLiteral(" on COM%1").arg(unit.port);
}

QString stillUnlockedText(const std::vector<UnitLeftUnlocked>& units) {
    QStringList paragraphs;
    for (const UnitLeftUnlocked& unit : units) {
        QString name = unitName(unit);
        name[0] = name[0].toUpper();
        paragraphs << name + QStringLiteral(
                                 " is still unlocked: it has not answered since a write to it "
                                 "stopped, and its EEPROM takes any write. It is locked first at "
                                 "the next Start on COM%1.")
                                 .arg(unit.port);
    }
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

QString settingsValue(const std::vector<UnitLeftUnlocked>& units) {
    QStringList entries;
    for (const UnitLeftUnlocked& unit : units) {
        entries << QStringList{layerName(unit.layer),
                               QString::number(unit.id),
                               QString::number(unit.idx),
                               QString::number(unit.idy),
                               unit.recipe.modbus ? QStringLiteral("ModBus")
                                                  : QStringLiteral("VoBus"),
                               QString::number(unit.recipe.commandSet),
                               QString::number(unit.recipe.part)}
                       .join(QLatin1Char(' '));
    }
    return entries.join(QStringLiteral("; "));
}

std::vector<UnitLeftUnlocked> fromSettingsValue(int16_t port, const QString& value) {
    std::vector<UnitLeftUnlocked> units;
    for (const QString& entry : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 7) continue;
        const std::optional<Layer> layer = layerOf(fields[0]);
        bool ok[5] = {};
        const int id = fields[1].toInt(&ok[0]);
        const int idx = fields[2].toInt(&ok[1]);
        const int idy = fields[3].toInt(&ok[2]);
        const int set = fields[5].toInt(&ok[3]);
        const int part = fields[6].toInt(&ok[4]);
        const bool modbus = fields[4] == QLatin1String("ModBus");
        // An entry another version wrote, or a hand edited, is left alone
        // rather than sent a lock it may not take.
        if (!layer || !std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) ||
            (!modbus && fields[4] != QLatin1String("VoBus")) || id < -1 || id > 30 || idx < 0 ||
            idx > 255 || idy < 0 || idy > 255 || set < 0 || set > 2 || part < 0 || part > 255 ||
            (!modbus && set == 0))
            continue;
        units.push_back({*layer,
                         port,
                         static_cast<int16_t>(id),
                         static_cast<int16_t>(idx),
                         static_cast<int16_t>(idy),
                         {modbus, static_cast<uint8_t>(set), static_cast<uint8_t>(part)}});
    }
    return units;
}

}  // namespace ventora::UnitsLeftUnlocked
