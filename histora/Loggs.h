#pragma once

#include <memory>

#include "common/KeyedCollection.h"
#include "histora/Logg.h"

namespace histora {

class Loggs {
public:
    using Items = KeyedCollection<Logg>;

    // Appends a new log without a key and returns it.
    std::shared_ptr<Logg> Add();
    std::shared_ptr<Logg> Item(int index) const { return m_items.Item(index); }
    int Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }

    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};

}  // namespace histora
