/*
 * Copies every cell of an image by value; restore() clears the image and hands it fresh shared
 * copies, so one snapshot can restore more than once.
 */
#include "memlink/link/CellsSnapshot.h"

#include <memory>

#include "memlink/link/clsAdressLevel.h"

namespace MEMLINK_NS {

CellsSnapshot::CellsSnapshot(const clsAdressLevel& image) {
    for (const auto& [id, cell] : image.m_cells) m_cells.emplace(id, *cell);
}

void CellsSnapshot::restore(clsAdressLevel& image) const {
    image.m_cells.clear();
    for (const auto& [id, cell] : m_cells)
        image.m_cells.emplace(id, std::make_shared<clsAdress>(cell));
}

}  // namespace MEMLINK_NS
