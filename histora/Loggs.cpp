/*
 * Add creates a fresh empty Logg, appends it to the list, and returns it.
 */
#include "histora/Loggs.h"

namespace histora {

std::shared_ptr<Logg> Loggs::Add() {
    auto logg = std::make_shared<Logg>();
    m_items.Add(logg);
    return logg;
}

}  // namespace histora
