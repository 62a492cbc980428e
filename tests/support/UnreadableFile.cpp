#include "UnreadableFile.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
// A user that exists on every Linux machine and owns nothing of the tests.
constexpr uid_t kNobody = 65534;

QString aside(const QString& path) {
    return path + QStringLiteral(".unreadable-file-kept");
}

// The calling thread's effective capabilities; false when they cannot be
// read.
bool effective(unsigned& bits) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    bits = data[0].effective;
    return true;
}

// Takes `off` from the calling thread's effective capabilities and gives
// back those of `on` it is permitted (each thread keeps its own).
bool setEffective(unsigned off, unsigned on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective = (data[0].effective & ~off) | (on & data[0].permitted);
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

UnreadableFile::UnreadableFile(const QString& path, Way way) : m_path(path), m_way(way) {
    const QByteArray name = QFile::encodeName(path);
    if (way == Way::FolderInItsPlace) {
        if (!QFile::rename(path, aside(path)) || !QDir().mkdir(path))
            m_notMade = QStringLiteral("the file could not be replaced by a folder");
        else
            m_changed = true;
        return;
    }
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        m_notMade = QStringLiteral("the file does not exist");
        return;
    }
    if (way == Way::AnotherUsersFile && ::geteuid() != 0) {
        m_notMade = QStringLiteral("only root can give a file to another user");
        return;
    }
    unsigned held = 0;
    if (::geteuid() == 0 && !effective(held)) {
        m_notMade = QStringLiteral("root's capabilities could not be read");
        return;
    }
    m_permissions = info.st_mode & 07777;
    m_ownerId = info.st_uid;
    m_changed = true;
    const bool made = way == Way::AnotherUsersFile
                          ? ::chown(name.constData(), kNobody, static_cast<gid_t>(-1)) == 0 &&
                                ::chmod(name.constData(), 0600) == 0
                          : ::chmod(name.constData(), 0) == 0;
    if (!made) {
        m_notMade = QStringLiteral("the file's owner or permissions could not be changed");
        return;
    }
    if (::geteuid() != 0) return;
    if (!setEffective(kOverrides, 0))
        m_notMade = QStringLiteral("root's power over permissions could not be taken away");
    else
        m_overridesTaken = held & kOverrides;
}

UnreadableFile::~UnreadableFile() {
    if (!m_changed) return;
    if (m_way == Way::FolderInItsPlace) {
        QDir().rmdir(m_path);
        QFile::rename(aside(m_path), m_path);
        return;
    }
    setEffective(0, m_overridesTaken);
    const QByteArray name = QFile::encodeName(m_path);
    if (m_way == Way::AnotherUsersFile &&
        ::chown(name.constData(), m_ownerId, static_cast<gid_t>(-1)) != 0)
        qWarning("%s could not be given back to its owner", name.constData());
    ::chmod(name.constData(), m_permissions);
}

QString UnreadableFile::owner() const {
    return QFileInfo(m_path).owner();
}
