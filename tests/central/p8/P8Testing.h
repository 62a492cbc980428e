#pragma once

#include <QString>

// The name of an element of a control array, as "txbCHact(2)".
inline QString idx(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}
