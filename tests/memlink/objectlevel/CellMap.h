#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "memlink/link/MemlinkTypes.h"

// A register map of the test's own over an in-process memory image, installed
// as the library's current levels: the cells the object nodes and their
// conversions read, without a device. The image's part byte names a
// platform-6 device, whose map the library leaves empty, so the map holds
// exactly the cells a test adds.
class CellMap {
public:
    CellMap();
    ~CellMap();
    CellMap(const CellMap&) = delete;
    CellMap& operator=(const CellMap&) = delete;

    // A cell of 1 to 4 bytes, or a group with 0 bytes.
    void addCell(const QString& key, int32_t adr, int32_t bytes,
                 MEMLINK_NS::voMemTypes memType = MEMLINK_NS::voEEPROM, int32_t mask = 0);
    // The case byte of a channel ("eaCaseChannel") or register ("eaCaseReg")
    // with its four bit-field cells.
    void addCaseByte(const QString& prefix, int number, int32_t adr);
    void setCaseByte(const QString& prefix, int number, int divisor, int decimals, int unit = 0);
    // Table t at adr: 17 words, more significant byte first.
    void addTable(int table, int32_t adr);
    void setTable(int table, int (*y)(int));

    void set(const QString& key, int32_t value);
    int32_t get(const QString& key);
};
