/*
 * Hands out this Logg's item list, creating an empty one on first use.
 */
#include "histora/Logg.h"

namespace histora {

std::shared_ptr<LoggItems> Logg::LoggItems() {
    if (!m_items) m_items = std::make_shared<histora::LoggItems>();
    return m_items;
}

}  // namespace histora
