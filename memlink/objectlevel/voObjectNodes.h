#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/KeyedCollection.h"

namespace MEMLINK_NS {

class voObjectNode;

// The children of an object node, or the root of the object tree: nodes in
// the order they were added, reached by 1-based position or by key (case
// ignored). The same key may stand in different collections of one tree.
class voObjectNodes {
public:
    // Creates a node, keys it and appends it. Without a key the key is "fo"
    // followed by the name with every blank turned into "_". A key the
    // collection already holds is the collection's duplicate-key error; a
    // name of 255 characters or more cannot be keyed (overflow error 6).
    // Nothing is added when Add fails.
    std::shared_ptr<voObjectNode> Add(const QString& Name, const QString& ArrayNodeKey = QString(),
                                      const QString& Unit = QString(),
                                      const QString& Format = QString(),
                                      const QString& Key = QString(), int32_t BitMask = 0);
    std::shared_ptr<voObjectNode> Item(int index) const { return m_items.Item(index); }
    std::shared_ptr<voObjectNode> Item(const QString& key) const { return m_items.Item(key); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(int index);
    void Remove(const QString& key);

    // NewEnum: the nodes in collection order.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The key Add gives a node that has no key of its own.
    static QString DerivedKey(const QString& Name);

    // Moves on with every change of any collection of this library build and
    // of any node's key or children, so that a key index over a tree knows
    // when it must look at the tree again.
    static uint64_t structureVersion();
    static void structureChanged();

private:
    KeyedCollection<voObjectNode> m_items;
};

}  // namespace MEMLINK_NS
