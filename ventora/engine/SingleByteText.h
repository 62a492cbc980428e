#pragma once

#include <QByteArray>
#include <QString>

namespace ventora {

// Text in the single-byte code page of the Windows systems the device files
// come from (Windows-1252): Latin-1 with printable characters in 0x80..0x9F.
QString SingleByteText(const QByteArray& bytes);

}  // namespace ventora
