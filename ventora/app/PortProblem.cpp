/*
 * Explains why a serial port could not be opened. ProbePort stats the device node, briefly opens
 * it and records errno and the owning group; PortProblemText turns that into one line for a
 * technician. ReportPortProblem ties these to a COM number through the port table and writes the
 * line to standard error and, while tracing, to the communication trace. MissingComPort speaks
 * only of numbers outside the table.
 */
#include "ventora/app/PortProblem.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ComPortTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ComLoggTrace.h"
#include "ventora/engine/MemoryImages.h"

namespace ventora {

QString PortProblemText(const QString& device, const PortProbe& probe) {
    switch (probe.error) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("%1 does not exist").arg(device);
        case ENOTTY:
            return QStringLiteral("%1 is not a serial device").arg(device);
        case EACCES:
        case EPERM:
            // An empty or root group is no group to join, so the text asks for access itself.
            if (probe.group.isEmpty() || probe.group == QLatin1String("root"))
                return QStringLiteral(
                           "no permission to open %1: the user needs read and write "
                           "access to it")
                    .arg(device);
            return QStringLiteral("no permission to open %1: add the user to the group %2")
                .arg(device, probe.group);
        case ENXIO:
        case ENODEV:
        case EIO:
            return QStringLiteral("%1 has no device behind it (adapter unplugged?)").arg(device);
        case EBUSY:
        // Error 0 means the probe opened the device, so the earlier failure is taken as another
        // program holding it.
        case 0:
            return QStringLiteral("%1 is in use by another program").arg(device);
        default:
            return QStringLiteral("%1: %2").arg(device,
                                                QString::fromLocal8Bit(std::strerror(probe.error)));
    }
}

PortProbe ProbePort(const QString& device) {
    PortProbe probe;
    const QByteArray path = QFile::encodeName(device);
    struct stat info {};
    // A failing stat, such as ENOENT for a missing path, ends the probe with that errno and no
    // group.
    if (::stat(path.constData(), &info) != 0) {
        probe.error = errno;
        return probe;
    }
    // getgrgid may find no entry; the group then stays empty.
    if (const group* owner = ::getgrgid(info.st_gid))
        probe.group = QString::fromLocal8Bit(owner->gr_name);
    // A regular file or a directory gets ENOTTY, shown as not a serial device.
    if (!S_ISCHR(info.st_mode)) {
        probe.error = ENOTTY;
        return probe;
    }
    // Opened without waiting for a carrier and without becoming the
    // controlling terminal; closed at once.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        probe.error = errno;
        return probe;
    }
    // A character device that is not a terminal is reported as ENOTTY too; error stays 0 when it
    // opens as a tty.
    if (!::isatty(fd)) probe.error = ENOTTY;
    ::close(fd);
    return probe;
}

QString ReportPortProblem(int comNumber) {
    QString line;
    QString device;
    // A number outside 1 to Size has no device name, so the start dialog's tooltip text stands in
    // and no probe runs.
    if (comNumber < 1 || comNumber > ComPortTable::Size) {
        line = frmComSet::portToolTip(comNumber);
    } else {
        device = ComPortTable::deviceName(comNumber);
        line = PortProblemText(device, ProbePort(device));
    }
    std::fprintf(stderr, "COM%d: %s\n", comNumber, line.toLocal8Bit().constData());
    if (ComLoggEnabled)
        ComLoggTrace::appendLine(QStringLiteral("COM%1: %2").arg(comNumber).arg(line));
    return line;
}

std::optional<QString> MissingComPort(int comNumber) {
    // A number in the table gets nothing: its port exists, and opening it is left to the caller.
    if (comNumber >= 1 && comNumber <= ComPortTable::Size) return std::nullopt;
    return ReportPortProblem(comNumber);
}

}  // namespace ventora
