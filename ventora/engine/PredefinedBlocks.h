#pragma once

#include <cstdint>
#include <vector>

namespace ventora {

// The fixed address sets ("blocks") that reads, writes and settings files of
// the older devices select by number.
class PredefinedBlocks {
public:
    // The mask bytes of a block over its sweep (index = address), or nothing
    // for a number without a set.
    static const std::vector<uint8_t>* maskOf(int32_t block);
};

// Rewrites BlockMask over the block's sweep (0..255 or 0..511) with the
// block's mask; cells beyond the sweep keep their values. A number without a
// set changes nothing.
void BuildBlockMask(int32_t block);

}  // namespace ventora
