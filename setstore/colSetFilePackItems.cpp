/*
 * Stores a pack's bytes under keys built from their index and reads them back in insertion order.
 */
#include "setstore/colSetFilePackItems.h"

namespace SETSTORE_NS {

colSetFilePackItems::Ptr colSetFilePackItems::Add(int32_t lngNR, uint8_t bteValue) {
    auto item = std::make_shared<clsSetFilePackItem>();
    // Index 5, for example, gets the key "k5".
    item->Key = QStringLiteral("k") + QString::number(lngNR);
    item->lngNR = lngNR;
    item->bteValue = bteValue;
    m_items.Add(item, item->Key);
    return item;
}

QByteArray colSetFilePackItems::bytes() const {
    QByteArray out;
    out.reserve(Count());
    // The cast to char keeps the bit pattern of values above 127.
    for (const Ptr& item : m_items) out.append(static_cast<char>(item->bteValue));
    return out;
}

}  // namespace SETSTORE_NS
