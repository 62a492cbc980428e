#pragma once

#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "common/Clock.h"
#include "common/KeyedCollection.h"

namespace SETSTORE_NS {

// A list of file-lock or file-warning conditions, in the order added and
// without keys. Positions count from 1; a position outside the list is
// error 9.
template <class Condition>
class ConditionList {
public:
    using Ptr = std::shared_ptr<Condition>;

    Ptr Add(uint8_t bteBlockNr, int32_t lngAddress, uint8_t bteBitMask) {
        auto condition = std::make_shared<Condition>();
        condition->setBlockNr(bteBlockNr);
        condition->setAddress(lngAddress);
        condition->setBitMask(bteBitMask);
        m_items.Add(condition);
        return condition;
    }

    void ClearAll() {
        while (m_items.Count() > 0) {
            Clock::current().yield();
            m_items.Remove(1);
        }
    }

    Ptr Item(int index) const { return m_items.Item(index); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(int index) { m_items.Remove(index); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedCollection<Condition> m_items;
};

}  // namespace SETSTORE_NS
