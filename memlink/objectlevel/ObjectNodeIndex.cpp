#include "memlink/objectlevel/ObjectNodeIndex.h"

#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace MEMLINK_NS {

void ObjectNodeIndex::reset() {
    m_first.clear();
    m_root.reset();
    m_valid = false;
}

std::shared_ptr<voObjectNode> ObjectNodeIndex::find(const std::shared_ptr<voObjectNodes>& root,
                                                    const QString& strKey) {
    if (!root) return nullptr;
    if (!m_valid || m_root.lock() != root || m_version != voObjectNodes::structureVersion()) {
        rebuild(root);
    }
    return m_first.value(strKey.toLower());
}

void ObjectNodeIndex::rebuild(const std::shared_ptr<voObjectNodes>& root) {
    m_first.clear();
    m_path.clear();
    addSubtree(*root);
    m_root = root;
    m_version = voObjectNodes::structureVersion();
    m_valid = true;
}

void ObjectNodeIndex::addSubtree(const voObjectNodes& nodes) {
    // A collection set as the children of one of its own descendants would
    // make the walk endless; the search stops at the repetition instead.
    if (m_path.contains(&nodes)) return;
    m_path.insert(&nodes);
    for (const auto& node : nodes) {
        if (!node) continue;
        const QString folded = node->Key().toLower();
        if (!m_first.contains(folded)) m_first.insert(folded, node);
        if (const auto children = node->Nodes()) addSubtree(*children);
    }
    m_path.remove(&nodes);
}

}  // namespace MEMLINK_NS
