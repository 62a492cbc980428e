#pragma once

#include <cstdint>

#include "common/BuildVariant.h"

namespace SETSTORE_NS {

// One condition of a settings file: the byte at Address (RAM on platform 5,
// EEPROM elsewhere) must agree between device and file in the bits of
// BitMask (0: the whole byte). Conditions of one block must all agree. File
// locks and file warnings are both such conditions; they differ in what a
// failed block does.
class SetFileCondition {
public:
    uint8_t BlockNr() const { return m_blockNr; }
    void setBlockNr(uint8_t value) { m_blockNr = value; }
    int32_t Address() const { return m_address; }
    void setAddress(int32_t value) { m_address = value; }
    uint8_t BitMask() const { return m_bitMask; }
    void setBitMask(uint8_t value) { m_bitMask = value; }

private:
    uint8_t m_blockNr = 0;
    int32_t m_address = 0;
    uint8_t m_bitMask = 0;
};

}  // namespace SETSTORE_NS
