#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/KeyedCollection.h"
#include "setstore/clsSetFilePackItem.h"

namespace SETSTORE_NS {

// The bytes of one pack, keyed "k" & index, in the order added.
class colSetFilePackItems {
public:
    using Ptr = std::shared_ptr<clsSetFilePackItem>;

    Ptr Add(int32_t lngNR, uint8_t bteValue);
    Ptr Item(int index) const { return m_items.Item(index); }
    Ptr Item(const QString& key) const { return m_items.Item(key); }
    int Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }
    void Remove(const QString& key) { m_items.Remove(key); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The bytes in collection order.
    QByteArray bytes() const;

private:
    KeyedCollection<clsSetFilePackItem> m_items;
};

}  // namespace SETSTORE_NS
