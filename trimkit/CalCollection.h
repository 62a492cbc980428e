#pragma once

#include <QString>
#include <memory>

#include "common/BuildVariant.h"
#include "common/KeyedCollection.h"

namespace TRIMKIT_NS {

// What the catalogue's three collections share: items in the order added,
// reached by 1-based position or by a key that compares without regard to
// case; Add without a key files the item under its name. The collection's
// own errors (5 unknown key, 9 position out of range, 457 duplicate key)
// reach the caller unchanged.
template <class T>
class CalCollection {
public:
    using Ptr = std::shared_ptr<T>;

    virtual ~CalCollection() = default;

    Ptr Add(const QString& strName, const QString& strKey = QString()) {
        auto item = std::make_shared<T>();
        item->setName(strName);
        const QString key = strKey.isEmpty() ? strName : strKey;
        item->setKey(key);
        prepare(*item);
        m_items.Add(item, key);
        return item;
    }
    Ptr Item(int index) const { return m_items.Item(index); }
    Ptr Item(const QString& key) const { return m_items.Item(key); }
    int Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }
    void Remove(const QString& key) { m_items.Remove(key); }

    // NewEnum: enumeration in the order of addition.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    virtual void prepare(T&) {}

private:
    KeyedCollection<T> m_items;
};

}  // namespace TRIMKIT_NS
