/*
 * Reads the two folder settings of section "Paths". Only the heater-log folder falls back to the
 * data folder when its setting is empty.
 */
#include "trimkit/TrimkitSettings.h"

#include "platform/AppPaths.h"
#include "platform/UserSettings.h"

namespace TRIMKIT_NS {

QString TrimkitSettings::section() {
    return QStringLiteral("Paths");
}

QString TrimkitSettings::definitionFolder() {
    return UserSettings::GetSetting(section(), QStringLiteral("ProductDefinitionFolder"));
}

QString TrimkitSettings::heaterLogFolder() {
    const QString folder = UserSettings::GetSetting(section(), QStringLiteral("HeaterLogFolder"));
    return folder.isEmpty() ? AppPaths::dataFolder() : folder;
}

}  // namespace TRIMKIT_NS
