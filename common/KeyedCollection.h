#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "common/VbError.h"

// A collection in the manner of a VB Collection: items in insertion order,
// reached by 1-based index or by an optional key that compares without regard
// to case. A missing key is error 5, an index out of range error 9, a key
// added twice error 457.
template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

    void Add(Ptr item, const QString& key = QString()) {
        if (!key.isEmpty()) {
            const QString folded = fold(key);
            if (m_index.contains(folded)) throw VbError::duplicateKey();
            m_index.insert(folded, item);
        }
        m_items.push_back({key, std::move(item)});
    }

    const Ptr& Item(int index) const {
        if (index < 1 || index > Count()) throw VbError::subscriptOutOfRange();
        return m_items[static_cast<size_t>(index - 1)].item;
    }

    Ptr Item(const QString& key) const {
        Ptr found = find(key);
        if (!found) throw VbError::invalidArgument();
        return found;
    }

    // The item of a key, or null when there is none.
    Ptr find(const QString& key) const { return m_index.value(fold(key)); }
    bool Contains(const QString& key) const { return m_index.contains(fold(key)); }

    int Count() const { return static_cast<int>(m_items.size()); }

    void Remove(int index) {
        if (index < 1 || index > Count()) throw VbError::subscriptOutOfRange();
        const auto it = m_items.begin() + (index - 1);
        if (!it->key.isEmpty()) m_index.remove(fold(it->key));
        m_items.erase(it);
    }

    void Remove(const QString& key) {
        const QString folded = fold(key);
        if (!m_index.contains(folded)) throw VbError::invalidArgument();
        m_index.remove(folded);
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (!it->key.isEmpty() && fold(it->key) == folded) {
                m_items.erase(it);
                return;
            }
        }
    }

    void Clear() {
        m_items.clear();
        m_index.clear();
    }

    // The key an item was added with (empty when it had none).
    const QString& keyAt(int index) const {
        if (index < 1 || index > Count()) throw VbError::subscriptOutOfRange();
        return m_items[static_cast<size_t>(index - 1)].key;
    }

    struct Entry {
        QString key;
        Ptr item;
    };

    class const_iterator {
    public:
        using Inner = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Inner it) : m_it(it) {}
        const Ptr& operator*() const { return m_it->item; }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        Inner m_it;
    };

    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    static QString fold(const QString& key) { return key.toLower(); }

private:
    std::vector<Entry> m_items;
    QHash<QString, Ptr> m_index;
};
