#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// A node's format text split into up to six tokens, each into its operator
// (everything up to the trailing digits) and its number (the trailing digits,
// 0 when there are none): "casechannel5" is ("casechannel", 5), "eawPar_9"
// is ("eawPar_", 9), "*255" is ("*", 255).
//
// Tokens are separated by single blanks, so two blanks in a row, a leading or
// a trailing blank make an empty token, which the pipeline skips. Only the
// first five positions run; the sixth is parsed as a copy of the fifth, so a
// sixth token never acts. A seventh token is the subscript error 9.
class FormatTokens {
public:
    static constexpr int kPositions = 6;
    static constexpr int kRunning = 5;

    // GetFormats: refills the scratch arrays from a format text.
    void parse(const QString& strFormat);

    const QString& op(int position) const { return m_ops[static_cast<size_t>(position)]; }
    int16_t arg(int position) const { return m_args[static_cast<size_t>(position)]; }
    // The operator and number of a position joined again ("eawPar_" and 9
    // give "eawPar_9"): how the table tokens name their span and zero cells.
    QString key(int position) const;

private:
    std::array<QString, kPositions> m_ops;
    std::array<int16_t, kPositions> m_args{};
};

}  // namespace MEMLINK_NS
