/*
 * Packs sit in a vector; addPack looks the type up linearly through pack before appending, so a
 * repeated type never gets in.
 */
#include "setstore/format/SetFileImage.h"

#include "common/VbError.h"

namespace setfile {

void SetFileImage::addPack(uint16_t type, const QByteArray& content) {
    if (pack(type)) throw VbError::duplicateKey();
    m_packs.push_back({type, content});
}

const SetFilePack* SetFileImage::pack(uint16_t type) const {
    for (const SetFilePack& p : m_packs)
        if (p.type == type) return &p;
    return nullptr;
}

}  // namespace setfile
