#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// What kept the store from taking a write, or from giving back what it
// held: its file (or key), and why, in a technician's words.
struct SettingsFailure {
    QString file;
    QString why;
    // Of a read: the file could not be opened at all (the user may not read
    // it, a folder stands in its place), so nothing of it was read and every
    // setting has its default. Otherwise the file was read and held what is
    // not in the form of settings.
    bool refused = false;
    // "<file> cannot be written (<why>)".
    QString text() const;
    bool operator==(const SettingsFailure&) const = default;
};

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
    // The writes say why they did not reach the store; nothing when they did.
    static std::optional<SettingsFailure> SaveSetting(const QString& section, const QString& key,
                                                      const QString& value);
    static std::optional<SettingsFailure> SaveSetting(const QString& app, const QString& section,
                                                      const QString& key, const QString& value);
    // Saves several keys of a section in one write of the store.
    static std::optional<SettingsFailure> SaveSettings(
        const QString& section, const QList<QPair<QString, QString>>& values);
    static std::optional<SettingsFailure> DeleteSetting(const QString& section, const QString& key);
    // Deletes the keys of a section in one write of the store.
    static std::optional<SettingsFailure> DeleteSettings(const QString& section,
                                                         const QStringList& keys);
    // Every key of a section with its value, in the store's order.
    static QList<QPair<QString, QString>> GetAllSettings(const QString& section);

    // Where and why the first write since the last call failed to reach the
    // store (a settings folder the user may not write, a folder in the
    // file's place, a full disk). Nothing when every write reached it.
    // Clears the record.
    static std::optional<SettingsFailure> takeWriteFailure();
    // Where the store was found since the last call to hold what is not in
    // the form of settings (a damaged file): it gave back nothing of it, and
    // its next write replaces it; or to refuse to be read at all (`refused`:
    // a write meets the same refusal). Each file is told of once until it is
    // read again. Clears the record.
    static std::optional<SettingsFailure> takeReadFailure();

    // Keeps every setting in files below this folder instead (tests).
    static void setStorageFolder(const QString& folder);
};
