#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/KeyedCollection.h"
#include "memlink/objectlevel/voEnum.h"

namespace MEMLINK_NS {

// Names of raw values, keyed by "k" and the value in decimal, so each value
// occurs at most once.
class voEnums {
public:
    bool ADSTree() const { return m_adsTree; }
    void setADSTree(bool value) { m_adsTree = value; }

    std::shared_ptr<voEnum> Add(int32_t lngValue, const QString& strName);
    std::shared_ptr<voEnum> Item(int index) const { return m_items.Item(index); }
    std::shared_ptr<voEnum> Item(const QString& key) const { return m_items.Item(key); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }
    void Remove(const QString& key) { m_items.Remove(key); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    bool m_adsTree = false;
    KeyedCollection<voEnum> m_items;
};

}  // namespace MEMLINK_NS
