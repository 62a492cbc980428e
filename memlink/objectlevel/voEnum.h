/*
 * Holds one entry of a value-name list as three texts: the shown name, the raw value in decimal,
 * and the key voEnums::Add derives from that value.
 */
#pragma once

#include <QString>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// One named raw value of an enumeration list.
class voEnum {
public:
    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& Value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    const QString& Key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }

private:
    QString m_name;
    QString m_value;
    QString m_key;
};

}  // namespace MEMLINK_NS
