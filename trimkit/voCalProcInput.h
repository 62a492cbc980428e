#pragma once

#include <QString>

#include "common/BuildVariant.h"
#include "common/VbVariant.h"

namespace TRIMKIT_NS {

// One input of a calibration procedure: a caption, a key ("cv...") and the
// value a client fills in. Made by voCalProcInputs::Add, which sets the value
// to the not-set marker.
class voCalProcInput {
public:
    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& Key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    const VbVariant& Value() const { return m_value; }
    void setValue(const VbVariant& value) { m_value = value; }

private:
    QString m_name;
    QString m_key;
    VbVariant m_value;
};

}  // namespace TRIMKIT_NS
