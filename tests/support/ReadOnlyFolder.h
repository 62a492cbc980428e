#pragma once

#include <QFileDevice>
#include <QString>

// A folder nothing can be written into while this lives, root included: its
// write permissions are taken away, and, since root passes over those, the
// file system's immutable flag is set on it as well where the file system
// keeps one. Both are put back when it ends.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether the folder refuses writes now (false on a file system where
    // root could still write it).
    bool held() const;

private:
    bool setImmutable(bool on);

    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_immutable = false;
};
