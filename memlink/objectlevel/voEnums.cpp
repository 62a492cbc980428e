/*
 * Adds a value name: 12 named "On" becomes an entry with value text "12" and key "k12", filed
 * under that key.
 */
#include "memlink/objectlevel/voEnums.h"

namespace MEMLINK_NS {

std::shared_ptr<voEnum> voEnums::Add(int32_t lngValue, const QString& strName) {
    auto entry = std::make_shared<voEnum>();
    const QString text = QString::number(lngValue);
    entry->setName(strName);
    entry->setValue(text);
    entry->setKey(QStringLiteral("k") + text);
    m_items.Add(entry, entry->Key());
    return entry;
}

}  // namespace MEMLINK_NS
