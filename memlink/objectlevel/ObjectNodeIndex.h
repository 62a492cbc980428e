#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

class voObjectNode;
class voObjectNodes;

// The key index of one object tree. It answers a key search exactly as a
// depth-first walk in pre-order would (nodes in collection order, a node
// before its children, the first match wins, case ignored), at a cost that
// does not depend on where the key stands in the tree. Any change of any
// collection, or of a node's key or children, makes it index the tree afresh
// on the next search, so callers that edit the tree see their edits.
class ObjectNodeIndex {
public:
    void reset();
    // The node a depth-first search for the key finds below root, or null.
    std::shared_ptr<voObjectNode> find(const std::shared_ptr<voObjectNodes>& root,
                                       const QString& strKey);

private:
    void rebuild(const std::shared_ptr<voObjectNodes>& root);
    void addSubtree(const voObjectNodes& nodes);

    QHash<QString, std::shared_ptr<voObjectNode>> m_first;  // folded key -> first node
    QSet<const voObjectNodes*> m_path;  // collections being walked, against cycles
    std::weak_ptr<voObjectNodes> m_root;
    uint64_t m_version = 0;
    bool m_valid = false;
};

}  // namespace MEMLINK_NS
