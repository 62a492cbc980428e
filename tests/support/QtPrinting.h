#pragma once

#include <QString>
#include <ostream>

// Readable texts in failure messages: GoogleTest prints a QString through
// this instead of its bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
