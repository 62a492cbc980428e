#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "memlink/arraylevel/ArrayNodeIndex.h"
#include "memlink/arraylevel/MapRow.h"

namespace MEMLINK_NS {

class voArrayNode;
class voArrayNodes;

// The register map of one connection: a tree of named memory cells built once,
// on first use, for the platform of the connected device (with the base
// pointers, the online flag and the protocol of that moment), and looked up
// by key.
class clsArrayLevel {
public:
    clsArrayLevel();
    ~clsArrayLevel();
    clsArrayLevel(const clsArrayLevel&) = delete;
    clsArrayLevel& operator=(const clsArrayLevel&) = delete;

    // Drops the tree; the next access builds it again.
    void Clear();
    // The top level of the tree (built first when it was not yet).
    std::shared_ptr<voArrayNodes> Nodes();
    // Puts another top level in place; a level not yet built adds its map to
    // it on the next access.
    void setNodes(std::shared_ptr<voArrayNodes> nodes);
    // The first node whose key equals strKey without regard to case, in the
    // order of a depth-first search; 1110 "Object not found" when there is
    // none.
    std::shared_ptr<voArrayNode> GetNode(const QString& strKey);
    // The same; strParent receives the key of the found node's parent.
    std::shared_ptr<voArrayNode> GetNode(const QString& strKey, QString& strParent);
    // Builds the map once; later calls do nothing, also after a failed build.
    void Generate();

    // A negative address as its unsigned 16-bit form (-134 -> 65402); the
    // argument is changed as well.
    static int32_t AddressToUnsigned(int32_t& lngAdr);

private:
    void BuildArrayMapP5();
    void BuildArrayMapP7();
    void BuildArrayMapFlash();
    void BuildOutputCalMap();
    void buildPlatformMap(Maps map);
    void readBasePointers();

    std::shared_ptr<voArrayNodes> m_nodes;
    bool m_generated = false;
    ArrayNodeIndex m_index;
};

}  // namespace MEMLINK_NS
