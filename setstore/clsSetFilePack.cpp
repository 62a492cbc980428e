/*
 * Creates a pack's byte list on first use, so Items never returns null.
 */
#include "setstore/clsSetFilePack.h"

namespace SETSTORE_NS {

std::shared_ptr<colSetFilePackItems> clsSetFilePack::Items() {
    if (!m_items) m_items = std::make_shared<colSetFilePackItems>();
    return m_items;
}

}  // namespace SETSTORE_NS
