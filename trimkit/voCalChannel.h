#pragma once

#include <QString>
#include <memory>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class voCalProcedures;

// One calibration channel of the catalogue ("cc..."), with its procedures.
class voCalChannel {
public:
    voCalChannel();
    ~voCalChannel();

    const QString& Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& Key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    // Created empty on first use.
    std::shared_ptr<voCalProcedures> Procedures();

private:
    QString m_name;
    QString m_key;
    std::shared_ptr<voCalProcedures> m_procedures;
};

}  // namespace TRIMKIT_NS
