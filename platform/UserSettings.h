#pragma once

#include <QString>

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

    // Keeps every setting in files below this folder instead (tests).
    static void setStorageFolder(const QString& folder);
};
