#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"
#include "memlink/arraylevel/FlagState.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

class voArrayNodes;

// One node of the register map: a memory cell (1 to 3 bytes of one memory
// type, composed by its byte order, optionally narrowed by a bit mask) or a
// group (0 bytes, no value). Values and flags live in the memory image that
// gAdressLevel refers to; the node only says where.
//
// Nodes are made only by voArrayNodes::Add.
class voArrayNode : public std::enable_shared_from_this<voArrayNode> {
    struct Made {
        explicit Made() = default;
    };

public:
    // Only voArrayNodes can name the argument.
    explicit voArrayNode(Made) {}
    ~voArrayNode();
    voArrayNode(const voArrayNode&) = delete;
    voArrayNode& operator=(const voArrayNode&) = delete;

    // The child collection (empty for a cell, except where a map hangs
    // children below one).
    std::shared_ptr<voArrayNodes> Nodes() const;
    void setNodes(std::shared_ptr<voArrayNodes> nodes);

    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    int32_t Adr() const { return m_adr; }
    void setAdr(int32_t value) { m_adr = value; }
    int32_t NrOfBytes() const { return m_nrOfBytes; }
    void setNrOfBytes(int32_t value) { m_nrOfBytes = value; }
    uint8_t MemType() const { return m_memType; }
    void setMemType(uint8_t value) { m_memType = value; }
    uint8_t ByteOrder() const { return m_byteOrder; }
    void setByteOrder(uint8_t value) { m_byteOrder = value; }
    int32_t AdrMask() const { return m_adrMask; }
    void setAdrMask(int32_t value) { m_adrMask = value; }
    const QString& Key() const { return m_key; }
    void setKey(const QString& value);
    const VbVariant& Tag() const { return m_tag; }
    void setTag(const VbVariant& value) { m_tag = value; }

    // The cell's value through the memory image; forced: read from the device
    // first. A group raises 1105 "No value".
    int32_t Value(bool blnForce = false) const;
    // Stores the value into the cell's bits; forced: written to the device at
    // once. A group raises 1106 "This parameter can not be changed".
    void setValue(int32_t newValue, bool blnForce = false);

    // The mask and file-lock flags of the cell's bits.
    FlagState Mask() const;
    FlagState FileLock() const;
    // True (-1) flags every bit under the cell's mask, False (0) clears them,
    // any other number sets the bits it has under the mask and clears the
    // others. A group raises 1107 "This parameter can not be masked".
    void setMask(int32_t value);
    void setMask(bool value) { setMask(value ? int32_t{-1} : int32_t{0}); }
    void setFileLock(int32_t value);
    void setFileLock(bool value) { setFileLock(value ? int32_t{-1} : int32_t{0}); }

    // The collection that holds the node (none once removed or orphaned).
    const voArrayNodes* parentCollection() const { return m_parent; }
    // Whether the node has a child collection with at least one node, without
    // creating the collection.
    bool hasChildren() const;

private:
    friend class voArrayNodes;

    enum class Flags { Mask, FileLock };
    FlagState readFlags(Flags which) const;
    void writeFlags(Flags which, int32_t value);

    mutable std::shared_ptr<voArrayNodes> m_nodes;  // made on first use
    QString m_name;
    int32_t m_adr = 0;
    int32_t m_nrOfBytes = 0;
    uint8_t m_memType = voEEPROM;
    uint8_t m_byteOrder = voLSByteAtHighAdress;
    int32_t m_adrMask = 0;
    QString m_key;
    VbVariant m_tag;
    voArrayNodes* m_parent = nullptr;
};

}  // namespace MEMLINK_NS
