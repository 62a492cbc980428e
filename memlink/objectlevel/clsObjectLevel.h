#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "memlink/link/MemlinkTypes.h"
#include "memlink/objectlevel/ObjectNodeIndex.h"

namespace MEMLINK_NS {

class ObjectTreeBuilder;
class voObjectNode;
class voObjectNodes;

// The object map of one connection: the tree of user-facing values of the
// connected device. A new object level reads nothing and holds no tree yet;
// its first use builds the tree once from gArrayLevel and the platform of
// gAdressLevel as they stand then (online flag, protocol and the device's
// product codes included). Lookups by key find the first match of a
// depth-first search, case ignored; a key no node has gives no node.
class clsObjectLevel {
public:
    clsObjectLevel();
    virtual ~clsObjectLevel();
    clsObjectLevel(const clsObjectLevel&) = delete;
    clsObjectLevel& operator=(const clsObjectLevel&) = delete;

    // Drops the tree; the next use builds it again.
    void Clear();
    // The node of a voCommonNodes value (Index: the point of CO2Table), or
    // none where the tree lacks its key. A value outside the enumeration gives
    // none without building anything.
    std::shared_ptr<voObjectNode> CommonNode(int32_t NodeName, int16_t Index = 0);
    std::shared_ptr<voObjectNodes> Nodes();
    void setNodes(std::shared_ptr<voObjectNodes> nodes);
    // The unit text of a channel's case byte on platforms 7 and 8 ("" on the
    // others, without reading anything); never builds the object tree.
    QString GetChanUnit(int16_t Ch);
    std::shared_ptr<voObjectNode> GetNode(const QString& strKey);

    // The key CommonNode looks up, or "" for a value outside voCommonNodes.
    static QString CommonNodeKey(int32_t NodeName, int16_t Index = 0);

private:
    friend class ObjectTreeBuilder;

    void EnsureGenerated();
    void BuildObjectTreeP5();
    void BuildObjectTreeP7();
    void BuildObjectTreeP8();
    static void FillAlgorithmEnums(voObjectNode& node);

    std::shared_ptr<voObjectNodes> m_nodes;
    bool m_generated = false;
    ObjectNodeIndex m_index;
};

}  // namespace MEMLINK_NS
