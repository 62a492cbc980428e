/*
 * Keeps one level of nodes in a keyed collection and raises a version counter after each add or
 * remove. The static structureVersion and structureChanged share that one counter across every
 * collection. Add fills in the node, settles its key (the given one, or one derived from the
 * name), then inserts it. If key derivation or insertion throws, the counter stays as it was.
 */
#include "memlink/objectlevel/voObjectNodes.h"

#include "common/VbError.h"
#include "memlink/objectlevel/voObjectNode.h"

namespace MEMLINK_NS {

namespace {
// The key is formed in a loop whose counter is a byte.
constexpr qsizetype kLongestDerivableName = 254;

// One counter for every collection; it only ever increases.
uint64_t gStructureVersion = 0;
}  // namespace

uint64_t voObjectNodes::structureVersion() {
    return gStructureVersion;
}

void voObjectNodes::structureChanged() {
    ++gStructureVersion;
}

void voObjectNodes::Remove(int index) {
    m_items.Remove(index);
    structureChanged();
}

void voObjectNodes::Remove(const QString& key) {
    m_items.Remove(key);
    structureChanged();
}

QString voObjectNodes::DerivedKey(const QString& Name) {
    // A name of 254 characters still passes; 255 or more throws before any key is built.
    if (Name.size() > kLongestDerivableName) throw VbError::overflow();
    QString key = QStringLiteral("fo");
    key.reserve(Name.size() + 2);
    // Example: "Oil Temp" gives "foOil_Temp"; the reserve covers the two-character prefix.
    for (const QChar ch : Name) key.append(ch == QLatin1Char(' ') ? QLatin1Char('_') : ch);
    return key;
}

std::shared_ptr<voObjectNode> voObjectNodes::Add(const QString& Name, const QString& ArrayNodeKey,
                                                 const QString& Unit, const QString& Format,
                                                 const QString& Key, int32_t BitMask) {
    auto node = std::make_shared<voObjectNode>();
    node->setName(Name);
    node->setArrayNodeKey(ArrayNodeKey);
    node->setUnit(Unit);
    node->setFormat(Format);
    node->setKey(Key);
    node->setBitMask(BitMask);
    const QString key = Key.isEmpty() ? DerivedKey(Name) : Key;
    node->setKey(key);
    m_items.Add(node, key);
    structureChanged();
    return node;
}

}  // namespace MEMLINK_NS
