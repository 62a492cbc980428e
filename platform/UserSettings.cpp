#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStorageInfo>
#include <algorithm>
#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
QString g_application = QStringLiteral("Ventora");
QString g_folder;
std::optional<SettingsFailure> g_writeFailure;
std::optional<SettingsFailure> g_readFailure;

// What tells whether a file was written anew: the store replaces its file
// whole.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 identity = 0;
    qint64 modified = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& file) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) return {};
    return {true, static_cast<qint64>(info.st_size), static_cast<qint64>(info.st_ino),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
#else
    const QFileInfo info(file);
    if (!info.exists()) return {};
    return {true, info.size(), 0, info.lastModified().toMSecsSinceEpoch()};
#endif
}

// The files found to hold what is no settings and not written anew since:
// each is told of once, however often it is read meanwhile, and its next
// write keeps only the settings it held.
QSet<QString> g_unreadable;
// Each file as it was when it was last looked through: a file looked
// through once is not looked through again until it changes.
QHash<QString, FileStamp> g_lookedThrough;

// Whether a key and its value are ones this program or its libraries write:
// a key of a section, both named in printable ASCII, and a text value
// without control characters or bytes that were no text. What the store
// makes of a file that is no settings file (random bytes) is none: keys
// with no section or named in bytes, values that held no text, lists.
bool isSetting(const QString& key, const QVariant& value) {
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() != 2) return false;
    for (const QString& part : parts) {
        if (part.isEmpty()) return false;
        for (const QChar c : part)
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
    }
    if (value.typeId() != QMetaType::QString) return false;
    for (const QChar c : value.toString())
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter ||
            c.isNonCharacter())
            return false;
    return true;
}

// The store says a file is not in its form only where it finds a line it
// cannot read, and only to the first reader after the file changed; random
// bytes may read as keys of no form. So each file is looked through, once
// for each time it changes.
void lookThrough(const QSettings& settings) {
    const QString file = QDir::toNativeSeparators(settings.fileName());
    bool unreadable = settings.status() == QSettings::FormatError;
    const FileStamp stamp = stampOf(settings.fileName());
    const auto seen = g_lookedThrough.constFind(file);
    if (!unreadable && (seen == g_lookedThrough.cend() || *seen != stamp)) {
        const QStringList keys = settings.allKeys();
        unreadable = std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) {
            return !isSetting(key, settings.value(key));
        });
    }
    g_lookedThrough.insert(file, stamp);
    if (!unreadable || g_unreadable.contains(file)) return;
    g_unreadable.insert(file);
    if (!g_readFailure)
        g_readFailure =
            SettingsFailure{file, QStringLiteral("it is not in the form of a settings file")};
}

// Whether the file opens so now, changing nothing in it.
bool opens(const QString& file, QIODevice::OpenMode mode) {
    QFile probe(file);
    return probe.open(mode |
                      (mode & QIODevice::WriteOnly ? QIODevice::Append : QIODevice::NotOpen));
}

// Why a file that exists could not be opened to be read. The file is tried,
// not its permission bits looked at: root passes over those, and the store
// needs to read the file before each write of it too, so the reason holds for
// both.
QString whyNotOpened(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir()) return QStringLiteral("a folder stands in its place");
    if (opens(file, QIODevice::ReadOnly)) return QStringLiteral("it could not be opened");
    QString why = opens(file, QIODevice::WriteOnly)
                      ? QStringLiteral("you may not read it")
                      : QStringLiteral("you may neither read nor write it");
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::geteuid() && !info.owner().isEmpty())
        why = QStringLiteral("it belongs to %1, and %2").arg(info.owner(), why);
#endif
    return why;
}

// The files that refused to be read and were not read since: each is told
// of once.
QSet<QString> g_refused;

// A file the store could not open leaves every setting at its default; the
// technician is told why, once until it is read again.
void lookAtOpening(const QSettings& settings) {
    const QString file = QDir::toNativeSeparators(settings.fileName());
    if (settings.status() != QSettings::AccessError) {
        g_refused.remove(file);
        return;
    }
    if (g_refused.contains(file)) return;
    g_refused.insert(file);
    if (!g_readFailure)
        g_readFailure = SettingsFailure{file, whyNotOpened(settings.fileName()), true};
}

// A file found to hold what is no settings is written anew with the
// settings it held and nothing else.
void dropWhatIsNoSetting(QSettings& settings) {
    if (!g_unreadable.contains(QDir::toNativeSeparators(settings.fileName()))) return;
    for (const QString& key : settings.allKeys())
        if (!isSetting(key, settings.value(key))) settings.remove(key);
}

std::unique_ptr<QSettings> open(const QString& app) {
    std::unique_ptr<QSettings> settings;
    if (!g_folder.isEmpty()) {
        settings = std::make_unique<QSettings>(
            g_folder + QLatin1Char('/') + app + QStringLiteral(".ini"), QSettings::IniFormat);
    } else {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("Ventora"), app);
    }
    // The store reads its file at the first look into it; only then does it
    // know whether the file holds what it cannot read.
    settings->contains(QString());
    lookAtOpening(*settings);
    if (settings->status() != QSettings::AccessError) lookThrough(*settings);
    return settings;
}

QString path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

// Why a file of the store could not be written, as far as a look at it and
// the folders above it tells.
QString whyNotWritten(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir()) return QStringLiteral("a folder stands in its place");
    // A file the user may not read is not written either: the store reads
    // it first.
    if (info.exists() && !opens(file, QIODevice::ReadOnly)) return whyNotOpened(file);
    // The folder is made with the file: the nearest one above it that
    // exists is the one that must take it.
    QString folder = info.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder) break;
        folder = above;
    }
    const QFileInfo where(folder);
    if (where.exists() && !where.isDir())
        return QStringLiteral("%1 is a file, not a folder").arg(QDir::toNativeSeparators(folder));
    if (!where.isWritable()) {
        return folder == info.absolutePath() ? QStringLiteral("its folder is read-only")
                                             : QStringLiteral("the folder %1 is read-only")
                                                   .arg(QDir::toNativeSeparators(folder));
    }
    if (info.exists() && !info.isWritable()) return QStringLiteral("it is read-only");
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.isReadOnly()) return QStringLiteral("its disk is read-only");
    if (disk.isValid() && disk.bytesAvailable() == 0) return QStringLiteral("the disk is full");
    return QStringLiteral("the disk took no more of it: it may be full");
}

// Whether the store's file holds the whole of what the settings hold. The
// file store replaces its file even when the disk took only part of it (a
// full disk, a file-size limit), and reports no error: a whole file ends its
// last line and holds a line for each key.
bool wholeOnDisk(const QSettings& settings) {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    if (settings.format() != QSettings::IniFormat) return true;
#endif
    const qsizetype keys = settings.allKeys().size();
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly)) return keys == 0;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return keys == 0;
    if (!bytes.endsWith('\n')) return false;
    qsizetype lines = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith('[')) ++lines;
    }
    return lines >= keys;
}

// Writes through at once, so that a failure is known while the caller can
// still say so.
std::optional<SettingsFailure> commit(QSettings& settings) {
    const QString file = settings.fileName();
    const FileStamp before = stampOf(file);
    dropWhatIsNoSetting(settings);
    settings.sync();
    bool written = settings.status() != QSettings::AccessError;
    // The status keeps only the first trouble: a file that could not be
    // read hides whether the write then went through, which replaces it.
    if (settings.status() == QSettings::FormatError && stampOf(file) == before) written = false;
    if (written && !wholeOnDisk(settings)) written = false;
    if (written) {
        g_unreadable.remove(QDir::toNativeSeparators(file));
        return std::nullopt;
    }
    const SettingsFailure failure{QDir::toNativeSeparators(file), whyNotWritten(file)};
    if (!g_writeFailure) g_writeFailure = failure;
    return failure;
}
}  // namespace

QString SettingsFailure::text() const {
    return QStringLiteral("%1 cannot be written (%2)").arg(file, why);
}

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

std::optional<SettingsFailure> UserSettings::SaveSetting(const QString& section, const QString& key,
                                                         const QString& value) {
    return SaveSetting(g_application, section, key, value);
}

std::optional<SettingsFailure> UserSettings::SaveSetting(const QString& app, const QString& section,
                                                         const QString& key, const QString& value) {
    const auto settings = open(app);
    settings->setValue(path(section, key), value);
    return commit(*settings);
}

std::optional<SettingsFailure> UserSettings::SaveSettings(
    const QString& section, const QList<QPair<QString, QString>>& values) {
    const auto settings = open(g_application);
    for (const auto& [key, value] : values) settings->setValue(path(section, key), value);
    return commit(*settings);
}

std::optional<SettingsFailure> UserSettings::DeleteSetting(const QString& section,
                                                           const QString& key) {
    return DeleteSettings(section, QStringList{key});
}

std::optional<SettingsFailure> UserSettings::DeleteSettings(const QString& section,
                                                            const QStringList& keys) {
    const auto settings = open(g_application);
    for (const QString& key : keys) settings->remove(path(section, key));
    return commit(*settings);
}

QList<QPair<QString, QString>> UserSettings::GetAllSettings(const QString& section) {
    const auto settings = open(g_application);
    settings->beginGroup(section);
    QList<QPair<QString, QString>> all;
    for (const QString& key : settings->childKeys())
        all.append({key, settings->value(key).toString()});
    return all;
}

std::optional<SettingsFailure> UserSettings::takeWriteFailure() {
    return std::exchange(g_writeFailure, std::nullopt);
}

std::optional<SettingsFailure> UserSettings::takeReadFailure() {
    return std::exchange(g_readFailure, std::nullopt);
}
