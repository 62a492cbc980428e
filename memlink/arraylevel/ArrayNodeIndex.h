#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "common/BuildVariant.h"
#include "memlink/arraylevel/NodeKey.h"

namespace MEMLINK_NS {

class voArrayNode;
class voArrayNodes;

// The key index of one register map. It answers a key search exactly as a
// depth-first walk over the tree would (the first match in pre-order; the
// walk then still compares the next sibling of every node it descended
// through, and such a sibling with the same key wins), at a cost that does
// not depend on where the key stands in the tree.
//
// The index follows the tree by the change counters of voArrayNodes: nodes
// appended at the end of the tree's depth-first order are taken in as they
// come; any other change makes it index the tree afresh on the next search.
class ArrayNodeIndex {
public:
    // Forgets the tree (the next search indexes it afresh).
    void reset();
    // The node a search for the key finds in the tree below root, or null.
    // strParent receives the key of the found node's parent, or, for a node of
    // the top level, the key of the node before it in depth-first order (it is
    // left alone when the node is the very first).
    voArrayNode* find(const voArrayNodes& root, const QString& strKey, QString& strParent);

    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        voArrayNode* node;
        int32_t parent;  // entry of the node that holds this one; -1 on the top level
        const voArrayNodes* collection;
        int32_t position;  // 1-based position in that collection
    };

    void sync(const voArrayNodes& root);
    void rebuild(const voArrayNodes& root);
    void takeIn(const voArrayNodes& root);
    void addSubtree(const voArrayNodes& collection, int first, int32_t parent);
    void addEntry(voArrayNode* node, int32_t parent, const voArrayNodes& collection,
                  int32_t position);

    std::vector<Entry> m_entries;
    // Key -> its first entry in depth-first order.
    QHash<NodeKey, int32_t> m_first;
    const voArrayNodes* m_root = nullptr;
    uint64_t m_structureVersion = 0;
    uint64_t m_appendVersion = 0;
};

}  // namespace MEMLINK_NS
