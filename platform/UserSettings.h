#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Per-user settings by application, section and key, each with a default, in
// the platform's settings store (the registry on Windows, a file under the
// user's configuration folder elsewhere).
class UserSettings {
public:
    // The program's title, under which the program and the libraries keep
    // their settings unless a caller names another application.
    static QString applicationName();
    static void setApplicationName(const QString& name);

    static QString GetSetting(const QString& section, const QString& key,
                              const QString& defaultValue = QString());
    static QString GetSetting(const QString& app, const QString& section, const QString& key,
                              const QString& defaultValue);
    static void SaveSetting(const QString& section, const QString& key, const QString& value);
    static void SaveSetting(const QString& app, const QString& section, const QString& key,
                            const QString& value);
    static void DeleteSetting(const QString& section, const QString& key);
    // Every key of a section with its value, in the store's order.
    static QList<QPair<QString, QString>> GetAllSettings(const QString& section);

    // Where the first write since the last call failed to reach the store
    // (a settings folder the user may not write, a full disk): the store's
    // file or key. Nothing when every write reached it. Clears the record.
    static std::optional<QString> takeWriteFailure();

    // Keeps every setting in files below this folder instead (tests).
    static void setStorageFolder(const QString& folder);
};
