#pragma once

#include <QString>
#include <optional>

namespace ventora {

// What a look at a serial device found when it could not be opened: an errno
// value (ENOENT: no such file, ENOTTY: not a terminal, EACCES: no permission,
// EBUSY: held exclusively, ENXIO/ENODEV/EIO: nothing behind it), or 0 when the
// device opens now (another program holds its lock file).
struct PortProbe {
    int error = 0;
    // The group that owns the device, the one a user joins for access.
    QString group;
};

// The reason, one line for a technician, naming the device.
QString PortProblemText(const QString& device, const PortProbe& probe);

// Looks at the device itself.
PortProbe ProbePort(const QString& device);

// Why the port of COM number comNumber could not be opened, naming the same
// device as the start dialog's port box does; also written to standard error
// and, while tracing is on, into the communication trace.
QString ReportPortProblem(int comNumber);

// A COM number past the port table has no port that anything could open or
// hold: what the port box says of it ("COM99 does not exist: use 1 to 8"),
// reported as ReportPortProblem does, so that the start and the file send
// say it before they touch a line. Nothing for a number of the table.
std::optional<QString> MissingComPort(int comNumber);

}  // namespace ventora
