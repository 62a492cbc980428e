#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <cstddef>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// A node key as hash tables keep it: it hashes and compares without regard
// to case, without a lower-case copy of every key.
struct NodeKey {
    QString text;

    static bool equal(QStringView a, QStringView b) noexcept {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    }
    friend bool operator==(const NodeKey& a, const NodeKey& b) noexcept {
        return equal(a.text, b.text);
    }
    friend size_t qHash(const NodeKey& key, size_t seed = 0) noexcept {
        size_t h = 14695981039346656037ull ^ seed;
        for (const QChar c : key.text) {
            const char16_t u = c.unicode();
            const char16_t folded = u < 128 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u)
                                            : c.toCaseFolded().unicode();
            h = (h ^ folded) * 1099511628211ull;
        }
        return h;
    }
};

}  // namespace MEMLINK_NS
