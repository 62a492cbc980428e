/*
 * Add makes a new empty LoggItem, passes it to the list's Add, and returns it.
 */
#include "histora/LoggItems.h"

namespace histora {

std::shared_ptr<LoggItem> LoggItems::Add() {
    auto item = std::make_shared<LoggItem>();
    m_items.Add(item);
    return item;
}

}  // namespace histora
