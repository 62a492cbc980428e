/*
 * Splits a format text at each blank into at most six tokens. It then splits each of the five
 * running tokens into an operator and its trailing digits, and op, arg and key read the results
 * back. The sixth position always ends as a copy of the fifth once the text is non-empty.
 */
#include "memlink/objectlevel/FormatTokens.h"

#include "common/VbError.h"
#include "common/VbMath.h"

namespace MEMLINK_NS {

void FormatTokens::parse(const QString& strFormat) {
    // The sixth position keeps what it had: it never runs.
    for (int i = 0; i < kRunning; ++i) {
        m_ops[static_cast<size_t>(i)].clear();
        m_args[static_cast<size_t>(i)] = 0;
    }
    // An empty text returns before the copy into the sixth position, so that position keeps its
    // old contents.
    if (strFormat.isEmpty()) return;

    std::array<QString, kPositions> tokens;
    int stored = 0;
    QString current;
    const auto store = [&] {
        // A seventh token throws the subscript error before anything is stored.
        if (stored >= kPositions) throw VbError::subscriptOutOfRange();
        tokens[static_cast<size_t>(stored++)] = current;
        current.clear();
    };
    for (const QChar ch : strFormat) {
        if (ch == QLatin1Char(' ')) {
            store();
        } else {
            current.append(ch);
        }
    }
    // The last token is stored here, even when a trailing blank leaves it empty.
    store();

    for (int i = 0; i < kRunning; ++i) {
        const QString& token = tokens[static_cast<size_t>(i)];
        qsizetype split = token.size();
        // The scan walks back over trailing digits only. For "*255", split goes from 4 to 1,
        // giving "*" and "255".
        while (split > 0 && token.at(split - 1) >= QLatin1Char('0') &&
               token.at(split - 1) <= QLatin1Char('9')) {
            --split;
        }
        m_ops[static_cast<size_t>(i)] = token.left(split);
        const QString digits = token.mid(split);
        m_args[static_cast<size_t>(i)] =
            digits.isEmpty() ? int16_t{0} : vb::CInt(digits.toDouble());
    }
    m_ops[kRunning] = m_ops[kRunning - 1];
    m_args[kRunning] = m_args[kRunning - 1];
}

QString FormatTokens::key(int position) const {
    return op(position) + QString::number(arg(position));
}

}  // namespace MEMLINK_NS
