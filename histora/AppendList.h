#pragma once

#include <memory>

#include "common/KeyedCollection.h"

namespace histora {

// A list the decoders append to, in order, without keys.
template <class T>
class AppendList {
public:
    using Items = KeyedCollection<T>;

    // Appends a new element and returns it.
    std::shared_ptr<T> Add() {
        auto element = std::make_shared<T>();
        m_items.Add(element);
        return element;
    }
    std::shared_ptr<T> Item(int index) const { return m_items.Item(index); }
    int Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }

    typename Items::const_iterator begin() const { return m_items.begin(); }
    typename Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};

}  // namespace histora
