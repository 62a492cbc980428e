/*
 * Reads and writes one map node's value and its mask and file-lock flags through the memory image
 * that currentAdressLevel() returns, and keeps the node's link to its child collection. Flags are
 * kept per byte in the image, so readFlags and writeFlags walk the cell's bytes in value order
 * through byteAddress. They build or split a word bounded by the node's bit mask or, when it has
 * none, by widthMask. Changes that reshape the tree bump the voArrayNodes structure counter.
 */
#include "memlink/arraylevel/voArrayNode.h"

#include "common/clsErrors.h"
#include "memlink/arraylevel/voArrayNodes.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS {

namespace {

// The whole width of a cell: 255, 65535, 16777215 ...
uint32_t widthMask(int32_t nrOfBytes) {
    // Four or more bytes take the full word, which also keeps the shift below 32.
    return nrOfBytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * nrOfBytes)) - 1u;
}

// The address of the byte that holds value byte k (k = 0 the least
// significant), as values are composed.
int32_t byteAddress(int32_t adr, int32_t nrOfBytes, uint8_t byteOrder, int32_t k) {
    // For example, a 2-byte cell at 100 with its high-order byte first keeps value byte k = 0 at
    // 101 and k = 1 at 100.
    return byteOrder == voLSByteAtLowAdress ? adr + k : adr + nrOfBytes - 1 - k;
}

}  // namespace

voArrayNode::~voArrayNode() {
    // The child collection is shared and can outlive this node, and setNodes may have handed it to
    // another node, so its back-pointer is cleared only while it still names this node.
    if (m_nodes && m_nodes->m_owner == this) m_nodes->m_owner = nullptr;
}

std::shared_ptr<voArrayNodes> voArrayNode::Nodes() const {
    if (!m_nodes) {
        m_nodes = std::make_shared<voArrayNodes>();
        // The owner link lets appendsAtTreeEnd walk up from this collection. The member is
        // mutable, so a const call can create it.
        m_nodes->m_owner = const_cast<voArrayNode*>(this);
    }
    return m_nodes;
}

void voArrayNode::setNodes(std::shared_ptr<voArrayNodes> nodes) {
    if (m_nodes && m_nodes->m_owner == this) m_nodes->m_owner = nullptr;
    m_nodes = std::move(nodes);
    if (m_nodes) {
        // A collection handed in may stand in more than one place, so adds to it never count as
        // appends.
        m_nodes->m_foreign = true;
        m_nodes->m_owner = this;
    }
    voArrayNodes::structureChanged();
}

bool voArrayNode::hasChildren() const {
    return m_nodes && m_nodes->Count() > 0;
}

void voArrayNode::setKey(const QString& value) {
    m_key = value;
    // A new key counts as a structural change for an index that watches the counters. The parent
    // collection still keeps the key the node was added with.
    voArrayNodes::structureChanged();
}

int32_t voArrayNode::Value(bool blnForce) const {
    if (m_nrOfBytes < 1) clsErrors::Raise(clsErrors::NoValue);
    return currentAdressLevel().Value(m_adr, m_nrOfBytes, static_cast<voMemTypes>(m_memType),
                                      blnForce, m_adrMask, static_cast<voByteOrders>(m_byteOrder));
}

void voArrayNode::setValue(int32_t newValue, bool blnForce) {
    if (m_nrOfBytes < 1) clsErrors::Raise(clsErrors::CanNotBeChanged);
    currentAdressLevel().setValue(m_adr, m_nrOfBytes, static_cast<voMemTypes>(m_memType), blnForce,
                                  m_adrMask, static_cast<voByteOrders>(m_byteOrder), newValue);
}

FlagState voArrayNode::Mask() const {
    return readFlags(Flags::Mask);
}
FlagState voArrayNode::FileLock() const {
    return readFlags(Flags::FileLock);
}
void voArrayNode::setMask(int32_t value) {
    writeFlags(Flags::Mask, value);
}
void voArrayNode::setFileLock(int32_t value) {
    writeFlags(Flags::FileLock, value);
}

FlagState voArrayNode::readFlags(Flags which) const {
    // A group has no bits, so it reports an empty state instead of raising.
    if (m_nrOfBytes < 1) return FlagState::empty();
    clsAdressLevel& img = currentAdressLevel();
    const auto memType = static_cast<voMemTypes>(m_memType);
    uint32_t flags = 0;
    for (int32_t k = 0; k < m_nrOfBytes && k < 4; ++k) {
        const int32_t adr = byteAddress(m_adr, m_nrOfBytes, m_byteOrder, k);
        const uint8_t b =
            which == Flags::Mask ? img.Mask(adr, memType) : img.FileLock(adr, memType);
        flags |= uint32_t{b} << (8 * k);
    }
    const uint32_t effective =
        m_adrMask != 0 ? static_cast<uint32_t>(m_adrMask) : widthMask(m_nrOfBytes);
    const uint32_t under = flags & effective;
    // Take a 1-byte cell with mask 0x0F. Flag byte 0x1F gives under = 0x0F, so True. Flag byte
    // 0x03 gives the number 3. Flag byte 0x30 gives False, because bits outside the mask do not
    // count.
    if (under == effective) return FlagState::fromBool(true);
    if (under != 0)
        return FlagState::number(static_cast<int32_t>(flags & static_cast<uint32_t>(m_adrMask)));
    return FlagState::fromBool(false);
}

void voArrayNode::writeFlags(Flags which, int32_t value) {
    if (m_nrOfBytes < 1) clsErrors::Raise(clsErrors::CanNotBeMasked);
    clsAdressLevel& img = currentAdressLevel();
    const auto memType = static_cast<voMemTypes>(m_memType);
    const auto bits = static_cast<uint32_t>(value);
    for (int32_t k = 0; k < m_nrOfBytes && k < 4; ++k) {
        const uint8_t m = m_adrMask == 0
                              ? uint8_t{0xFF}
                              : static_cast<uint8_t>(static_cast<uint32_t>(m_adrMask) >> (8 * k));
        const auto v = static_cast<uint8_t>(bits >> (8 * k));
        const int32_t adr = byteAddress(m_adr, m_nrOfBytes, m_byteOrder, k);
        const uint8_t old =
            which == Flags::Mask ? img.Mask(adr, memType) : img.FileLock(adr, memType);
        // Bits outside the mask keep their old flags. With mask 0x0F and old byte 0xF0, value 5
        // gives 0xF5 and value 0 leaves 0xF0.
        uint8_t next = old & static_cast<uint8_t>(~m);
        if (value == -1) {
            next |= m;
        } else if (value != 0) {
            next |= static_cast<uint8_t>(v & m);
        }
        if (which == Flags::Mask) {
            img.setMask(adr, memType, next);
        } else {
            img.setFileLock(adr, memType, next);
        }
    }
}

}  // namespace MEMLINK_NS
