#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/BuildVariant.h"
#include "memlink/arraylevel/NodeKey.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

class voArrayNode;

// The children of a register-map node (or the top level of the map): nodes in
// the order they were added, each under a key unique in this collection
// without regard to case, reached by 1-based position or by key.
//
// Key searches over a whole tree keep an index (ArrayNodeIndex). To keep it
// cheap, every collection tells whether a change only appended a node at the
// end of its tree in depth-first order (what the map builders do) or changed
// the tree in any other way; the two counters below let an index find out
// what happened since it last looked.
class voArrayNodes {
public:
    using Ptr = std::shared_ptr<voArrayNode>;

    voArrayNodes();
    ~voArrayNodes();
    voArrayNodes(const voArrayNodes&) = delete;
    voArrayNodes& operator=(const voArrayNodes&) = delete;

    // Adds a node. A negative address is taken from the top of the 64 KiB
    // address space (+65536); an EEPROM address is then folded into the
    // device's EEPROM (And (size - 1)). An empty key becomes the memory-type
    // prefix followed by the name with blanks replaced by "_".
    Ptr Add(const QString& strName, const int32_t& lngAdr = 0, int32_t lngNrOfBytes = 0,
            uint8_t bteMemType = voEEPROM, uint8_t bteByteOrder = voLSByteAtHighAdress,
            int32_t lngMask = 0, const QString& strKey = QString());
    // The same, writing the normalised address and the key back into the
    // caller's variables.
    Ptr Add(const QString& strName, int32_t& lngAdr, int32_t lngNrOfBytes, uint8_t bteMemType,
            uint8_t bteByteOrder, int32_t lngMask, QString& strKey);

    const Ptr& Item(int index) const;
    Ptr Item(const QString& key) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Remove(int index);
    void Remove(const QString& key);

    class const_iterator {
    public:
        explicit const_iterator(std::vector<Ptr>::const_iterator it) : m_it(it) {}
        const Ptr& operator*() const { return *m_it; }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        std::vector<Ptr>::const_iterator m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    // The key Add gives a node added without one.
    static QString DefaultKey(uint8_t bteMemType, const QString& strName);

    // Changes to any tree of this library build other than appends at the end
    // of a tree's depth-first order.
    static uint64_t structureVersion();
    // Appends at the end of a tree's depth-first order.
    static uint64_t appendVersion();

    // The node whose child collection this is (none for a top level).
    const voArrayNode* owner() const { return m_owner; }

private:
    friend class voArrayNode;
    friend class MapBuilder;
    static void structureChanged();
    bool appendsAtTreeEnd() const;
    // Add with the EEPROM size already known (a map builder asks once per
    // build; nothing it does changes the size).
    Ptr addNode(const QString& strName, int32_t& lngAdr, int32_t lngNrOfBytes, uint8_t bteMemType,
                uint8_t bteByteOrder, int32_t lngMask, QString& strKey, const int32_t* eepromSize);
    void removeAt(size_t position);
    // Room for this many nodes in all.
    void reserve(size_t count);
    // The node under a key (compared without regard to case), or null.
    voArrayNode* find(const QString& key) const;

    // Up to this many nodes a collection compares keys one by one; above it,
    // it keeps them hashed.
    static constexpr size_t kLinearLimit = 16;

    std::vector<Ptr> m_items;
    // The key each node was added under (a node's Key may be changed
    // afterwards; the collection keeps the key it was added with).
    std::vector<QString> m_keys;
    // Only above kLinearLimit nodes.
    QHash<NodeKey, voArrayNode*> m_byKey;
    voArrayNode* m_owner = nullptr;
    // Set once the collection was handed to a node or level by reference: it
    // may then stand in more than one place, so no change to it counts as an
    // append.
    bool m_foreign = false;
};

}  // namespace MEMLINK_NS
