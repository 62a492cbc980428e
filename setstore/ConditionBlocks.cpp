/*
 * Counts each block's conditions in a fixed array and marks a block once any of its conditions
 * disagrees. The set fits only when some counted block from 0 to 9 is unmarked.
 */
#include "setstore/ConditionBlocks.h"

#include "common/VbError.h"

namespace SETSTORE_NS {

void ConditionBlocks::add(uint8_t blockNr, bool agrees) {
    if (blockNr > kLastBlock) throw VbError::subscriptOutOfRange();
    if (!agrees) m_mismatch[blockNr] = true;
    if (m_counts[blockNr] == 255) throw VbError::overflow();
    ++m_counts[blockNr];
}

bool ConditionBlocks::fits() const {
    for (int block = 0; block <= kLastFittingBlock; ++block)
        if (m_counts[block] > 0 && !m_mismatch[block]) return true;
    return false;
}

}  // namespace SETSTORE_NS
