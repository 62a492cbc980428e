#pragma once

#include <cstdint>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// What a node's Mask and FileLock get answer: nothing for a group node, True
// when every bit of the cell is flagged, False when none is, and otherwise the
// flagged bits under the node's AdrMask as a number (0 for a whole-byte cell
// that is only partly flagged).
class FlagState {
public:
    enum class Kind { Empty, False, True, Number };

    static FlagState empty() { return FlagState(Kind::Empty, 0); }
    static FlagState fromBool(bool b) {
        return FlagState(b ? Kind::True : Kind::False, b ? -1 : 0);
    }
    static FlagState number(int32_t n) { return FlagState(Kind::Number, n); }

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isTrue() const { return m_kind == Kind::True; }
    bool isFalse() const { return m_kind == Kind::False; }
    bool isNumber() const { return m_kind == Kind::Number; }
    // The automation value: True -1, False 0, a number itself, Empty 0.
    int32_t value() const { return m_value; }
    // How the libraries read it: any non-zero value counts as set.
    bool toBool() const { return m_value != 0; }

    bool operator==(const FlagState&) const = default;

private:
    FlagState(Kind kind, int32_t value) : m_kind(kind), m_value(value) {}

    Kind m_kind;
    int32_t m_value;
};

}  // namespace MEMLINK_NS
