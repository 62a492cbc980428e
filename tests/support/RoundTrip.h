#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

// Whether the texts a value conversion shows read back as the raw words they
// were shown from.
namespace roundtrip {

using Show = std::function<QString(int64_t raw)>;
using Parse = std::function<int64_t(const QString& text)>;

// Runs of consecutive 16-bit words: both ends, the words around the offset
// of 5000 that signed channels carry and around the sign bit, and a short run
// at every multiple of 1024.
inline std::vector<std::pair<int64_t, int64_t>> denseSample() {
    std::vector<std::pair<int64_t, int64_t>> runs{
        {0, 400}, {4600, 5400}, {32700, 32840}, {65135, 65535}};
    for (int64_t k = 1024; k < 65536; k += 1024) runs.emplace_back(k - 12, k + 12);
    return runs;
}

// For every word r of the runs: the text shown for r reads back as a word
// that shows the same text, and as r itself where neither neighbour of r
// shows that text (then r is the only word that can have shown it). A parse
// that refuses the text answers -1.
inline ::testing::AssertionResult roundTrips(
    const Show& show, const Parse& parse,
    const std::vector<std::pair<int64_t, int64_t>>& runs = denseSample()) {
    int failures = 0;
    std::ostringstream out;
    for (const auto& [first, last] : runs) {
        QString before = first > 0 ? show(first - 1) : QString();
        QString text = show(first);
        for (int64_t r = first; r <= last; ++r) {
            const QString after = r < 65535 ? show(r + 1) : QString();
            const int64_t back = parse(text);
            const QString again =
                back >= 0 && back <= 65535 ? show(back) : QStringLiteral("(no word)");
            const bool alone = before != text && after != text;
            if (again != text || (alone && back != r)) {
                if (++failures <= 5) {
                    out << "\n  " << r << " shows \"" << text.toStdString() << "\", read back as "
                        << back << ", which shows \"" << again.toStdString() << '"';
                }
            }
            before = text;
            text = after;
        }
    }
    if (failures == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures << " words do not read back:" << out.str();
}

}  // namespace roundtrip
