#pragma once

#include <array>
#include <cstdint>

#include "common/BuildVariant.h"

namespace SETSTORE_NS {

// The verdict of one file-lock or file-warning check: conditions are counted
// by block, and the set fits when some block 0 to 9 holds conditions that all
// agree. Block 10 is counted but never fits; a block above 10 is error 9, a
// 256th condition in one block error 6.
class ConditionBlocks {
public:
    static constexpr int kLastBlock = 10;
    static constexpr int kLastFittingBlock = 9;

    void add(uint8_t blockNr, bool agrees);
    bool fits() const;

private:
    std::array<uint8_t, kLastBlock + 1> m_counts{};
    std::array<bool, kLastBlock + 1> m_mismatch{};
};

}  // namespace SETSTORE_NS
