#include "memlink/arraylevel/ArrayNodeIndex.h"

#include <algorithm>

#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/arraylevel/voArrayNodes.h"

namespace MEMLINK_NS {

void ArrayNodeIndex::reset() {
    m_entries.clear();
    m_first.clear();
    m_root = nullptr;
}

void ArrayNodeIndex::sync(const voArrayNodes& root) {
    if (m_root != &root || m_structureVersion != voArrayNodes::structureVersion()) {
        rebuild(root);
    } else if (m_appendVersion != voArrayNodes::appendVersion()) {
        // At most this many nodes came (the count covers every tree).
        const uint64_t added = voArrayNodes::appendVersion() - m_appendVersion;
        const size_t expected =
            m_entries.size() + static_cast<size_t>(std::min<uint64_t>(added, 1u << 20));
        m_entries.reserve(expected);
        m_first.reserve(static_cast<qsizetype>(expected));
        takeIn(root);
    }
    m_root = &root;
    m_structureVersion = voArrayNodes::structureVersion();
    m_appendVersion = voArrayNodes::appendVersion();
}

void ArrayNodeIndex::rebuild(const voArrayNodes& root) {
    m_entries.clear();
    m_first.clear();
    m_first.reserve(static_cast<qsizetype>(m_entries.capacity()));
    addSubtree(root, 1, -1);
}

// Since the last look only appends at the end of the depth-first order took
// place: what is new are the children of the last entry and, on every level
// above it, the nodes after the entry's ancestor on that level.
void ArrayNodeIndex::takeIn(const voArrayNodes& root) {
    if (m_entries.empty()) {
        addSubtree(root, 1, -1);
        return;
    }
    int32_t at = static_cast<int32_t>(m_entries.size()) - 1;
    const voArrayNode* last = m_entries[static_cast<size_t>(at)].node;
    if (last->hasChildren()) addSubtree(*last->Nodes(), 1, at);
    while (at >= 0) {
        const Entry e = m_entries[static_cast<size_t>(at)];
        addSubtree(*e.collection, e.position + 1, e.parent);
        at = e.parent;
    }
}

void ArrayNodeIndex::addSubtree(const voArrayNodes& collection, int first, int32_t parent) {
    const int count = collection.Count();
    for (int i = first; i <= count; ++i) {
        voArrayNode* node = collection.Item(i).get();
        addEntry(node, parent, collection, i);
        if (node->hasChildren()) {
            addSubtree(*node->Nodes(), 1, static_cast<int32_t>(m_entries.size()) - 1);
        }
    }
}

void ArrayNodeIndex::addEntry(voArrayNode* node, int32_t parent, const voArrayNodes& collection,
                              int32_t position) {
    const auto index = static_cast<int32_t>(m_entries.size());
    m_entries.push_back({node, parent, &collection, position});
    // Stored one above the entry, so that a new slot (0) tells itself apart.
    int32_t& first = m_first[NodeKey{node->Key()}];
    if (first == 0) first = index + 1;
}

voArrayNode* ArrayNodeIndex::find(const voArrayNodes& root, const QString& strKey,
                                  QString& strParent) {
    sync(root);
    const int32_t match = m_first.value(NodeKey{strKey}) - 1;
    if (match < 0) return nullptr;

    // The walk that found the match goes on to compare the next sibling of
    // each node it had descended through; the outermost such sibling with the
    // same key is what it returns.
    voArrayNode* result = m_entries[static_cast<size_t>(match)].node;
    int32_t resultParent = m_entries[static_cast<size_t>(match)].parent;
    for (int32_t a = resultParent; a >= 0; a = m_entries[static_cast<size_t>(a)].parent) {
        const Entry& e = m_entries[static_cast<size_t>(a)];
        if (e.position < e.collection->Count()) {
            voArrayNode* sibling = e.collection->Item(e.position + 1).get();
            if (NodeKey::equal(sibling->Key(), strKey)) {
                result = sibling;
                resultParent = e.parent;
            }
        }
    }
    if (resultParent >= 0) {
        strParent = m_entries[static_cast<size_t>(resultParent)].node->Key();
    } else if (match > 0) {
        strParent = m_entries[static_cast<size_t>(match) - 1].node->Key();
    }
    return result;
}

}  // namespace MEMLINK_NS
