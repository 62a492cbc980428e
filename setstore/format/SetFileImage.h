#pragma once

#include <cstdint>
#include <vector>

#include "setstore/format/SetFilePack.h"

namespace setfile {

// The contents of one settings file apart from its checksum and counts: the
// format byte, the part byte of the device the settings came from, and the
// packs in the order they were added (file order when read). A type is held
// at most once.
class SetFileImage {
public:
    uint8_t formatByte = 1;
    uint8_t partByte = 0;

    // Adds a pack; a type held already is the collection's duplicate-key error 457.
    void addPack(uint16_t type, const QByteArray& content);
    // The pack of a type, or null.
    const SetFilePack* pack(uint16_t type) const;
    const std::vector<SetFilePack>& packs() const { return m_packs; }
    void clear() { m_packs.clear(); }

private:
    std::vector<SetFilePack> m_packs;
};

}  // namespace setfile
