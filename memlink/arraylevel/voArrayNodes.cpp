/*
 * Keeps the children of a map node in the order they were added, together with their keys. It also
 * keeps two counters shared across the library, which tell a tree-wide index whether a tree
 * changed only by an append at its depth-first end or in some other way. addNode normalises the
 * address, makes a default key and rejects duplicate keys. Once a collection passes kLinearLimit
 * nodes it switches from comparing keys one by one to a hash that ignores case, and removeAt
 * switches back. Nodes and collections point at each other through raw m_parent and m_owner links,
 * which each side clears when it goes away.
 */
#include "memlink/arraylevel/voArrayNodes.h"

#include "common/VbError.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS {

namespace {
// These are shared by every collection, so a change to any tree moves them.
uint64_t gStructureVersion = 0;
uint64_t gAppendVersion = 0;

const char* prefixOf(uint8_t memType) {
    switch (memType) {
        case voRAM:
            return "ra";
        case voEEPROM:
            return "ea";
        case voFLASH:
            return "fl";
        case voMBIR:
            return "mi";
        case voMBHR:
            return "mh";
        default:
            // An unknown memory type gives no prefix, so the default key is the name alone.
            return "";
    }
}
}  // namespace

voArrayNodes::voArrayNodes() = default;

voArrayNodes::~voArrayNodes() {
    for (const Ptr& node : m_items) {
        // Nodes are shared and may outlive this collection; after that they report no parent.
        if (node->m_parent == this) node->m_parent = nullptr;
    }
}

uint64_t voArrayNodes::structureVersion() {
    return gStructureVersion;
}
uint64_t voArrayNodes::appendVersion() {
    return gAppendVersion;
}
void voArrayNodes::structureChanged() {
    ++gStructureVersion;
}

QString voArrayNodes::DefaultKey(uint8_t bteMemType, const QString& strName) {
    const QLatin1String prefix(prefixOf(bteMemType));
    QString key;
    key.reserve(prefix.size() + strName.size());
    key.append(prefix);
    key.append(strName);
    // For example, EEPROM and "Buffer Size" give "eaBuffer_Size".
    if (strName.contains(QLatin1Char(' '))) key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

voArrayNodes::Ptr voArrayNodes::Add(const QString& strName, const int32_t& lngAdr,
                                    int32_t lngNrOfBytes, uint8_t bteMemType, uint8_t bteByteOrder,
                                    int32_t lngMask, const QString& strKey) {
    // This works on copies, so the caller's address and key stay as they were passed.
    int32_t adr = lngAdr;
    QString key = strKey;
    return addNode(strName, adr, lngNrOfBytes, bteMemType, bteByteOrder, lngMask, key, nullptr);
}

voArrayNodes::Ptr voArrayNodes::Add(const QString& strName, int32_t& lngAdr, int32_t lngNrOfBytes,
                                    uint8_t bteMemType, uint8_t bteByteOrder, int32_t lngMask,
                                    QString& strKey) {
    int32_t adr = lngAdr;
    QString key = strKey;
    Ptr node = addNode(strName, adr, lngNrOfBytes, bteMemType, bteByteOrder, lngMask, key, nullptr);
    lngAdr = adr;
    strKey = key;
    return node;
}

voArrayNodes::Ptr voArrayNodes::addNode(const QString& strName, int32_t& lngAdr,
                                        int32_t lngNrOfBytes, uint8_t bteMemType,
                                        uint8_t bteByteOrder, int32_t lngMask, QString& strKey,
                                        const int32_t* eepromSize) {
    if (lngAdr < 0) lngAdr += 65536;
    if (bteMemType == voEEPROM) {
        int32_t size = 0;
        if (eepromSize) {
            size = *eepromSize;
        } else {
            size = currentAdressLevel().MemSize(voEEPROM, false);
        }
        // For example, -134 becomes 65402, and with a 4096-byte EEPROM the mask keeps 65402 & 4095
        // = 3962.
        lngAdr &= size - 1;
    }
    if (strKey.isEmpty()) {
        // Clients keep keys in 255-character fixed-length strings: a name
        // that long leaves no room for the key and overflows.
        if (strName.size() >= 255) throw VbError::overflow();
        strKey = DefaultKey(bteMemType, strName);
    }
    // Large collections hash their keys: take the key's place first, which
    // also tells whether it is taken.
    voArrayNode** slot = nullptr;
    // An empty key, from an empty name with no known prefix, is never hashed or found, so nodes
    // with it are never rejected as duplicates.
    if (!m_byKey.isEmpty() && !strKey.isEmpty()) {
        const qsizetype before = m_byKey.size();
        slot = &m_byKey[NodeKey{strKey}];
        // operator[] inserts a null entry for a new key. An unchanged size means the key was
        // already there, and its existing entry is left as it was.
        if (m_byKey.size() == before) throw VbError::duplicateKey();
    } else if (find(strKey)) {
        throw VbError::duplicateKey();
    }

    Ptr node = std::make_shared<voArrayNode>(voArrayNode::Made{});
    node->m_name = strName;
    node->m_adr = lngAdr;
    node->m_nrOfBytes = lngNrOfBytes;
    node->m_memType = bteMemType;
    node->m_byteOrder = bteByteOrder;
    node->m_adrMask = lngMask;
    node->m_key = strKey;

    const bool append = appendsAtTreeEnd();
    m_items.push_back(node);
    m_keys.push_back(strKey);
    if (slot) {
        *slot = node.get();
    } else if (m_byKey.isEmpty() && m_items.size() > kLinearLimit) {
        m_byKey.reserve(static_cast<qsizetype>(2 * m_items.size()));
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_keys[i].isEmpty()) m_byKey.insert(NodeKey{m_keys[i]}, m_items[i].get());
        }
    }
    node->m_parent = this;
    if (append) {
        ++gAppendVersion;
    } else {
        ++gStructureVersion;
    }
    return node;
}

const voArrayNodes::Ptr& voArrayNodes::Item(int index) const {
    // Positions are 1-based, so 0 and Count() + 1 both throw.
    if (index < 1 || index > Count()) throw VbError::subscriptOutOfRange();
    return m_items[static_cast<size_t>(index - 1)];
}

voArrayNodes::Ptr voArrayNodes::Item(const QString& key) const {
    voArrayNode* node = find(key);
    if (!node) throw VbError::invalidArgument();
    return node->shared_from_this();
}

voArrayNode* voArrayNodes::find(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    // Both ways compare without regard to case, against the key each node was added under rather
    // than its current Key().
    if (!m_byKey.isEmpty()) return m_byKey.value(NodeKey{key});
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (NodeKey::equal(m_keys[i], key)) return m_items[i].get();
    }
    return nullptr;
}

bool voArrayNodes::appendsAtTreeEnd() const {
    const voArrayNodes* collection = this;
    for (;;) {
        // Each owner on the way up must be the last item of its own collection. Otherwise the new
        // node lands before later nodes in depth-first order and counts as a structural change. A
        // top level or a detached owner ends the walk as an append.
        if (collection->m_foreign) return false;
        const voArrayNode* owner = collection->m_owner;
        if (!owner) return true;
        const voArrayNodes* above = owner->m_parent;
        if (!above) return true;
        const int count = above->Count();
        if (count == 0 || above->Item(count).get() != owner) return false;
        collection = above;
    }
}

void voArrayNodes::Remove(int index) {
    if (index < 1 || index > Count()) throw VbError::subscriptOutOfRange();
    removeAt(static_cast<size_t>(index - 1));
}

void voArrayNodes::Remove(const QString& key) {
    // The hash holds nodes, not positions, so after the existence check the position is found by a
    // linear scan.
    if (!find(key)) throw VbError::invalidArgument();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (NodeKey::equal(m_keys[i], key)) {
            removeAt(i);
            return;
        }
    }
}

void voArrayNodes::reserve(size_t count) {
    m_items.reserve(count);
    m_keys.reserve(count);
    // The hash is filled only in addNode, once the count passes kLinearLimit.
    if (count > kLinearLimit) m_byKey.reserve(static_cast<qsizetype>(count));
}

void voArrayNodes::removeAt(size_t position) {
    // This copy keeps the node alive until its parent link is cleared below.
    const Ptr node = m_items[position];
    if (!m_keys[position].isEmpty()) m_byKey.remove(NodeKey{m_keys[position]});
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(position));
    // At 16 nodes or fewer, lookup goes back to linear search; the next add past the limit
    // rebuilds the hash.
    if (m_items.size() <= kLinearLimit) m_byKey.clear();
    if (node->m_parent == this) node->m_parent = nullptr;
    structureChanged();
}

}  // namespace MEMLINK_NS
