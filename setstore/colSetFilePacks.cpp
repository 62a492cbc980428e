/*
 * Holds the packs of a settings file in a keyed collection and turns them into a
 * setfile::SetFileImage and back. toImage copies each pack whose type fits 0..65535, in collection
 * order, with its item bytes; addImage makes one pack through Add for each image pack and fills
 * its items byte by byte from index 0.
 */
#include "setstore/colSetFilePacks.h"

namespace SETSTORE_NS {

colSetFilePacks::Ptr colSetFilePacks::Add(int32_t lngNR) {
    auto pack = std::make_shared<clsSetFilePack>();
    // Type 11 gets the key "k11".
    pack->Key = QStringLiteral("k") + QString::number(lngNR);
    pack->lngNR = lngNR;
    m_packs.Add(pack, pack->Key);
    return pack;
}

void colSetFilePacks::Clear() {
    while (m_packs.Count() > 0) m_packs.Remove(1);
}

setfile::SetFileImage colSetFilePacks::toImage(uint8_t formatByte, uint8_t partByte) const {
    setfile::SetFileImage image;
    image.formatByte = formatByte;
    image.partByte = partByte;
    for (const Ptr& pack : m_packs)
        if (pack->lngNR >= 0 && pack->lngNR <= 0xFFFF)
            image.addPack(static_cast<uint16_t>(pack->lngNR), pack->Items()->bytes());
    return image;
}

void colSetFilePacks::addImage(const setfile::SetFileImage& image) {
    for (const setfile::SetFilePack& filePack : image.packs()) {
        const Ptr pack = Add(filePack.type);
        const auto items = pack->Items();
        for (int i = 0; i < filePack.content.size(); ++i)
            items->Add(i, static_cast<uint8_t>(filePack.content[i]));
    }
}

}  // namespace SETSTORE_NS
