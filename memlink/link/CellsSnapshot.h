#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "common/BuildVariant.h"
#include "memlink/link/clsAdress.h"

namespace MEMLINK_NS {

class clsAdressLevel;

// The cells of a memory image as they stand, each with its program and
// device values, masks, file locks and warnings: restore() makes the image
// hold those cells again and no other, so that reads whose values must not
// stay (a Read that met another unit) leave it as it was. Nothing is sent or
// read.
class CellsSnapshot {
public:
    explicit CellsSnapshot(const clsAdressLevel& image);
    void restore(clsAdressLevel& image) const;

private:
    // By memory type and address, as the image keys them.
    std::map<std::pair<int32_t, int32_t>, clsAdress> m_cells;
};

}  // namespace MEMLINK_NS
