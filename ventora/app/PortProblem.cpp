#include "ventora/app/PortProblem.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ComPortTable.h"
#include "ventora/engine/ComLoggTrace.h"
#include "ventora/engine/MemoryImages.h"

namespace ventora {

QString PortProblemText(int comNumber, const QString& device, bool exists, int accessError) {
    if (!exists) return QStringLiteral("COM%1: %2 does not exist").arg(comNumber).arg(device);
    if (accessError != EACCES) return {};
    return QStringLiteral(
               "COM%1: no permission to open %2 (%3); the user needs read and write "
               "access to it, on most systems through the group \"dialout\"")
        .arg(comNumber)
        .arg(device, QString::fromLocal8Bit(std::strerror(EACCES)));
}

void ReportPortProblem(int comNumber) {
    const QString device = ComPortTable::deviceName(comNumber);
    const bool exists = QFileInfo::exists(device);
    int accessError = 0;
    if (exists && ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
        accessError = errno;
    const QString line = PortProblemText(comNumber, device, exists, accessError);
    if (line.isEmpty()) return;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (ComLoggEnabled) ComLoggTrace::appendLine(line);
}

}  // namespace ventora
