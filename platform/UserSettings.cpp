#include "platform/UserSettings.h"

#include <QSettings>
#include <memory>
#include <utility>

namespace {
QString g_application = QStringLiteral("Ventora");
QString g_folder;
std::optional<QString> g_writeFailure;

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

// Writes through at once, so that a failure is known while the caller can
// still say so.
void commit(QSettings& settings) {
    settings.sync();
    if (settings.status() != QSettings::NoError && !g_writeFailure)
        g_writeFailure = settings.fileName();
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
    const auto settings = open(app);
    settings->setValue(path(section, key), value);
    commit(*settings);
}

void UserSettings::DeleteSetting(const QString& section, const QString& key) {
    const auto settings = open(g_application);
    settings->remove(path(section, key));
    commit(*settings);
}

QList<QPair<QString, QString>> UserSettings::GetAllSettings(const QString& section) {
    const auto settings = open(g_application);
    settings->beginGroup(section);
    QList<QPair<QString, QString>> all;
    for (const QString& key : settings->childKeys())
        all.append({key, settings->value(key).toString()});
    return all;
}

std::optional<QString> UserSettings::takeWriteFailure() {
    return std::exchange(g_writeFailure, std::nullopt);
}
