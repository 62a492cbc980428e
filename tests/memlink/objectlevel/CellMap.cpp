/*
 * Builds a register map of the test's own by installing fresh address and array levels as the
 * library's global current levels. Cells are added as named array nodes, and set and get go
 * through those same nodes. Construction and destruction both reset library state, so only one
 * CellMap can be live at a time, and each test starts and ends with no levels.
 */
#include "CellMap.h"

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/arraylevel/voArrayNodes.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

using namespace MEMLINK_NS;

namespace {
constexpr uint8_t kPlatform6Part = 27 * 8;
}

CellMap::CellMap() {
    resetLibraryState();
    gAdressLevel = std::make_shared<clsAdressLevel>();
    gAdressLevel->setPart(false, kPlatform6Part);
    gArrayLevel = std::make_shared<clsArrayLevel>();
    gArrayLevel->setNodes(std::make_shared<voArrayNodes>());
    gArrayLevel->Generate();
}

CellMap::~CellMap() {
    resetLibraryState();
}

void CellMap::addCell(const QString& key, int32_t adr, int32_t bytes, voMemTypes memType,
                      int32_t mask) {
    gArrayLevel->Nodes()->Add(key, adr, bytes, static_cast<uint8_t>(memType), voLSByteAtHighAdress,
                              mask, key);
}

// Five cells share one address: the whole byte plus four masked fields, whose masks 0x80, 0x60,
// 0x1C and 0x03 split the byte without overlap.
void CellMap::addCaseByte(const QString& prefix, int number, int32_t adr) {
    const QString n = QString::number(number);
    addCell(prefix + "_" + n, adr, 1);
    addCell(prefix + "Key_" + n, adr, 1, voEEPROM, 0x80);
    addCell(prefix + "Div_" + n, adr, 1, voEEPROM, 0x60);
    addCell(prefix + "Unit_" + n, adr, 1, voEEPROM, 0x1C);
    addCell(prefix + "Dec_" + n, adr, 1, voEEPROM, 0x03);
}

// Packs the fields into the whole-byte cell; divisor 2, unit 4 and decimals 1 give 64 | 16 | 1 =
// 81.
void CellMap::setCaseByte(const QString& prefix, int number, int divisor, int decimals, int unit) {
    set(prefix + "_" + QString::number(number), divisor << 5 | unit << 2 | decimals);
}

// Adds 17 two-byte cells at adr, adr+2, up to adr+32.
void CellMap::addTable(int table, int32_t adr) {
    for (int i = 0; i <= 16; ++i) {
        addCell(QStringLiteral("eaTable%1_%2").arg(table).arg(i), adr + 2 * i, 2);
    }
}

// Each point is masked to 16 bits, so a negative y(i) is stored as its two's-complement word.
void CellMap::setTable(int table, int (*y)(int)) {
    for (int i = 0; i <= 16; ++i)
        set(QStringLiteral("eaTable%1_%2").arg(table).arg(i), y(i) & 0xFFFF);
}

void CellMap::set(const QString& key, int32_t value) {
    gArrayLevel->GetNode(key)->setValue(value);
}

int32_t CellMap::get(const QString& key) {
    return gArrayLevel->GetNode(key)->Value();
}
