// Compiled twice: as is for Memlink, and through CentralUnitIdentity2.cpp
// for Memlink2.
#include "ventora/app/CentralUnitIdentity.h"

#include <memory>

#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"

namespace MEMLINK_NS {

ventora::CentralUnitIdentity IdentifyCentralUnit(int16_t port, int16_t deviceId, bool modbus) {
    auto sensor = std::make_unique<ISensMem>();
    ventora::CentralUnitIdentity identity;
    try {
        sensor->Connect(port, deviceId, 0, 0);
        if (modbus) sensor->setProtokoll(voMB);
        QString parent;
        identity.variant =
            sensor->ArrayLevel()->GetNode(QStringLiteral("eaUserInfo_29"), parent)->Value(false);
        parent.clear();
        identity.productCode =
            sensor->ArrayLevel()->GetNode(QStringLiteral("eaUserInfo_28"), parent)->Value(false);
    } catch (const VbError&) {
        try {
            sensor->ClosePort(port);
        } catch (const VbError&) {
        }
        throw;
    }
    // The older build leaves its port open after a transfer; the window that
    // follows opens its own.
    try {
        sensor->ClosePort(port);
    } catch (const VbError&) {
    }
    return identity;
}

}  // namespace MEMLINK_NS
