#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/KeyedCollection.h"
#include "setstore/clsSetFilePack.h"
#include "setstore/format/SetFileImage.h"

namespace SETSTORE_NS {

// The packs of a settings file, keyed "k" & type, in the order added.
class colSetFilePacks {
public:
    using Ptr = std::shared_ptr<clsSetFilePack>;

    Ptr Add(int32_t lngNR);
    void Clear();
    Ptr Item(int index) const { return m_packs.Item(index); }
    Ptr Item(const QString& key) const { return m_packs.Item(key); }
    int Count() const { return m_packs.Count(); }
    void Remove(int index) { m_packs.Remove(index); }
    void Remove(const QString& key) { m_packs.Remove(key); }

    auto begin() const { return m_packs.begin(); }
    auto end() const { return m_packs.end(); }

    // The packs as the container writes them (types that fit 16 bits), and back.
    setfile::SetFileImage toImage(uint8_t formatByte, uint8_t partByte) const;
    void addImage(const setfile::SetFileImage& image);

private:
    KeyedCollection<clsSetFilePack> m_packs;
};

}  // namespace SETSTORE_NS
