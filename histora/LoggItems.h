#pragma once

#include <memory>

#include "common/KeyedCollection.h"
#include "histora/LoggItem.h"

namespace histora {

class LoggItems {
public:
    using Items = KeyedCollection<LoggItem>;

    // Appends a new item without a key and returns it.
    std::shared_ptr<LoggItem> Add();
    std::shared_ptr<LoggItem> Item(int index) const { return m_items.Item(index); }
    int Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }

    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};

}  // namespace histora
