/*
 * Converts a VbVariant to a number or a text according to its kind, with Empty reading as 0 or an
 * empty string.
 */
#include "common/VbVariant.h"

#include "common/VbError.h"

double VbVariant::toDouble() const {
    switch (m_kind) {
        case Kind::Empty:
            return 0.0;
        case Kind::Number:
            return m_number;
        case Kind::Text: {
            bool ok = false;
            // Whitespace is trimmed first, so " 12 " gives 12; an empty or non-numeric text fails
            // to parse and raises type mismatch.
            const double d = m_text.trimmed().toDouble(&ok);
            if (!ok) throw VbError::typeMismatch();
            return d;
        }
    }
    return 0.0;
}

QString VbVariant::toString() const {
    switch (m_kind) {
        case Kind::Empty:
            return QString();
        case Kind::Number:
            return QString::number(m_number, 'g', 15);
        case Kind::Text:
            return m_text;
    }
    return QString();
}
