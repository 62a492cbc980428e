#include "platform/UserSettings.h"

#include <QSettings>
#include <memory>

namespace {
QString g_application = QStringLiteral("Ventora");
QString g_folder;

std::unique_ptr<QSettings> open(const QString& app) {
    if (!g_folder.isEmpty()) {
        return std::make_unique<QSettings>(
            g_folder + QLatin1Char('/') + app + QStringLiteral(".ini"), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Ventora"), app);
}

QString path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
}  // namespace

QString UserSettings::applicationName() {
    return g_application;
}
void UserSettings::setApplicationName(const QString& name) {
    g_application = name;
}
void UserSettings::setStorageFolder(const QString& folder) {
    g_folder = folder;
}

QString UserSettings::GetSetting(const QString& section, const QString& key,
                                 const QString& defaultValue) {
    return GetSetting(g_application, section, key, defaultValue);
}

QString UserSettings::GetSetting(const QString& app, const QString& section, const QString& key,
                                 const QString& defaultValue) {
    return open(app)->value(path(section, key), defaultValue).toString();
}

void UserSettings::SaveSetting(const QString& section, const QString& key, const QString& value) {
    SaveSetting(g_application, section, key, value);
}

void UserSettings::SaveSetting(const QString& app, const QString& section, const QString& key,
                               const QString& value) {
    open(app)->setValue(path(section, key), value);
}

void UserSettings::DeleteSetting(const QString& section, const QString& key) {
    open(g_application)->remove(path(section, key));
}
