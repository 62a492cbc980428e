/*
 * Turns a procedure input into a number. Text is tried in the current locale first and then by the
 * variant's own conversion. The not-set check reuses that reading but swallows its conversion
 * error.
 */
#include "trimkit/CalInput.h"

#include <QLocale>

#include "common/VbError.h"

namespace TRIMKIT_NS::CalInput {

double number(const VbVariant& value) {
    if (!value.isText()) return value.toDouble();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const double local = QLocale().toDouble(text, &ok);
    if (ok) return local;
    return value.toDouble();
}

bool isNotSet(const VbVariant& value) {
    // Empty is treated as set, and a text that is no number counts as set rather than raising.
    if (value.isEmpty()) return false;
    try {
        return number(value) == kNotSet;
    } catch (const VbError&) {
        return false;
    }
}

}  // namespace TRIMKIT_NS::CalInput
