#pragma once

#include <QString>

namespace ventora {

// Why a serial port could not be opened, when the device itself says so: it
// does not exist, or the user may not read and write it (accessError EACCES).
// Empty when neither is the case (the port is in use, or another failure).
QString PortProblemText(int comNumber, const QString& device, bool exists, int accessError);

// Looks at the device behind COM number comNumber and reports such a problem
// on standard error and, while tracing is on, in the communication trace.
void ReportPortProblem(int comNumber);

}  // namespace ventora
