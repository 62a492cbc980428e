/*
 * Builds and serves the object tree of a connection lazily. The first call to Nodes, GetNode or
 * CommonNode generates the register map. It then lets an ObjectTreeBuilder fill the tree from the
 * row table that fits the platform of the address level. Key lookups go through m_index over the
 * root collection, and Clear and setNodes reset that index. Common nodes map an enumeration value
 * to a fixed key, and channel units are read straight from a register-map cell without building
 * the tree.
 */
#include "memlink/objectlevel/clsObjectLevel.h"

#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/AlgorithmNames.h"
#include "memlink/objectlevel/CaseConversion.h"
#include "memlink/objectlevel/ObjectTreeBuilder.h"
#include "memlink/objectlevel/ObjectTrees.h"
#include "memlink/objectlevel/voEnums.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace MEMLINK_NS {

namespace {
// The key of each voCommonNodes value, by value. CO2Table takes its point
// number after the key.
// clang-format off
constexpr const char* kCommonNodeKeys[] = {
#ifdef VENTORA_LEGACY_BUILD
    "foTempValue",              // SpaceTemp
#else
    "foSpaceTempValue",         // SpaceTemp
#endif
    "foCO2Value",               // SpaceCO2
    "foCO2Zero",                // CO2Zero
    "foCO2Span",                // CO2Span
    "foCO2Tz",                  // CO2Tz
    "foCO2Ts",                  // CO2Ts
    "foCO2Old",                 // CO2Old
    "foCO2ABCTarget",           // CO2ABCtarget
    "foCO2CurrFracParam",       // CO2FracCurr
    "foCO2SetFracParam",        // CO2FracSet
    "foCO2SetFracDyn",          // CO2FracDynSet
    "foCO2High",                // CO2High
    "foCO2Low",                 // CO2Low
    "foCO2DetTemp",             // CO2DetectorTemp
    "foCO2Table",               // CO2Table
    "foLampOnTime",             // LampOnTime
    "foLampOffTime",            // LampOffTime
#ifndef VENTORA_LEGACY_BUILD
    "foSpaceRHValue",           // SpaceRH
#endif
};
// clang-format on
constexpr int32_t kCommonNodeCount = sizeof kCommonNodeKeys / sizeof kCommonNodeKeys[0];

// Both accessors throw objectNotSet when no global address or array level is installed, so callers
// get an error and never dereference null.
clsAdressLevel& image() {
    if (!gAdressLevel) throw VbError::objectNotSet();
    return *gAdressLevel;
}

clsArrayLevel& registerMap() {
    if (!gArrayLevel) throw VbError::objectNotSet();
    return *gArrayLevel;
}
}  // namespace

clsObjectLevel::clsObjectLevel() : m_nodes(std::make_shared<voObjectNodes>()) {}

clsObjectLevel::~clsObjectLevel() = default;

// The root becomes null here rather than empty; the next Nodes() call rebuilds the tree and then
// makes a fresh root, and dropping the index keeps it from answering from the old tree.
void clsObjectLevel::Clear() {
    m_nodes.reset();
    m_generated = false;
    m_index.reset();
}

std::shared_ptr<voObjectNodes> clsObjectLevel::Nodes() {
    EnsureGenerated();
    // This also replaces a root dropped by Clear when the builders call back in, because
    // m_generated is already set by then and EnsureGenerated returns at once.
    if (!m_nodes) m_nodes = std::make_shared<voObjectNodes>();
    return m_nodes;
}

void clsObjectLevel::setNodes(std::shared_ptr<voObjectNodes> nodes) {
    m_nodes = std::move(nodes);
    m_index.reset();
}

std::shared_ptr<voObjectNode> clsObjectLevel::GetNode(const QString& strKey) {
    EnsureGenerated();
    return m_index.find(Nodes(), strKey);
}

QString clsObjectLevel::CommonNodeKey(int32_t NodeName, int16_t Index) {
    // Example: CO2Table with Index 3 gives "foCO2Table3". The table has 17 keys in the legacy
    // build and 18 otherwise, so SpaceRH's value is in range only outside it.
    if (NodeName < 0 || NodeName >= kCommonNodeCount) return QString();
    QString key = QString::fromLatin1(kCommonNodeKeys[NodeName]);
    if (NodeName == CO2Table) key += QString::number(Index);
    return key;
}

std::shared_ptr<voObjectNode> clsObjectLevel::CommonNode(int32_t NodeName, int16_t Index) {
    const QString key = CommonNodeKey(NodeName, Index);
    // An out-of-range value returns here, before GetNode could start a tree build.
    if (key.isEmpty()) return nullptr;
    return GetNode(key);
}

QString clsObjectLevel::GetChanUnit(int16_t Ch) {
    const uint8_t platform = image().Platform();
    // Example: Ch 2 reads the raw code of cell eaCaseChannelUnit_2 from the register map, without
    // forcing a device read, and CaseConversion turns it into text.
    if (platform != 7 && platform != 8) return QString();
    const int32_t code = registerMap()
                             .GetNode(QStringLiteral("eaCaseChannelUnit_") + QString::number(Ch))
                             ->Value(false);
    return CaseConversion::unitText(code);
}

void clsObjectLevel::EnsureGenerated() {
    if (m_generated) return;
    // If generating the register map throws, the flag is still false, so the next use tries again.
    registerMap().Generate();
    // Set before building: the builders reach the root through Nodes(), and an
    // access from an event handler during a device read sees the partial tree
    // instead of starting a second build.
    m_generated = true;
    // A platform other than 5, 7 or 8 leaves the tree empty with the flag set, so it is not tried
    // again until Clear.
    switch (image().Platform()) {
        case 5:
            BuildObjectTreeP5();
            break;
        case 7:
            BuildObjectTreeP7();
            break;
        case 8:
            BuildObjectTreeP8();
            break;
        default:
            break;
    }
}

void clsObjectLevel::BuildObjectTreeP5() {
    // Every row of the platform-5 table belongs to its one tree.
    ObjectTreeBuilder(*this, ObjectTrees::P7P8).build(ObjectTreeP5());
}

// Platforms 7 and 8 build from the same table, and only the ObjectTrees value handed to the
// builder differs.
void clsObjectLevel::BuildObjectTreeP7() {
    ObjectTreeBuilder(*this, ObjectTrees::P7).build(ObjectTreeP7P8());
}

void clsObjectLevel::BuildObjectTreeP8() {
    ObjectTreeBuilder(*this, ObjectTrees::P8).build(ObjectTreeP7P8());
}

// Marks the node's list as an ADS tree, then adds the algorithm names in their listed order under
// the usual "k" plus decimal keys; the node must already have an Enums list.
void clsObjectLevel::FillAlgorithmEnums(voObjectNode& node) {
    node.Enums()->setADSTree(true);
    for (const ValueName& entry : AlgorithmNames()) {
        node.Enums()->Add(entry.value, QString::fromLatin1(entry.text));
    }
}

}  // namespace MEMLINK_NS
