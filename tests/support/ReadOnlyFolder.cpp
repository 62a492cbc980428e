/*
 * Takes write permission off a folder for the object's lifetime and, when running as root, also
 * sets the file system's immutable flag through ioctl; the destructor clears that flag first, then
 * restores the permissions saved at construction.
 */
#include "ReadOnlyFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

ReadOnlyFolder::ReadOnlyFolder(const QString& path)
    : m_path(path), m_permissions(QFile::permissions(path)) {
    QFile::setPermissions(path,
                          m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                            QFileDevice::WriteGroup | QFileDevice::WriteOther));
    // m_immutable records whether setting the flag worked, so the destructor clears only a flag
    // this object set.
    if (::geteuid() == 0) m_immutable = setImmutable(true);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (m_immutable) setImmutable(false);
    QFile::setPermissions(m_path, m_permissions);
}

bool ReadOnlyFolder::held() const {
    return !QFileInfo(m_path).isWritable();
}

bool ReadOnlyFolder::setImmutable(bool on) {
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // False when the folder cannot be opened or the file system rejects the flag ioctls.
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
