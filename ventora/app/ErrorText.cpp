/*
 * Formats a library error as its text, then "(error N)" with its number.
 */
#include "ventora/app/ErrorText.h"

#include "common/VbError.h"

namespace ventora {

QString ErrorText(const VbError& error) {
    return QStringLiteral("%1 (error %2)").arg(error.text()).arg(error.number());
}

}  // namespace ventora
