#pragma once

#include <cstdint>

// Product code and variant of a central unit, read through a connection
// object of the device link (cells eaUserInfo_29, then eaUserInfo_28). One
// implementation, compiled for both library builds; library errors are
// thrown (VbError). The connection object is dropped afterwards with its port
// closed.
namespace ventora {
struct CentralUnitIdentity {
    int32_t variant = 0;
    int32_t productCode = 0;
};
}  // namespace ventora

namespace memlink {
class ISensMem;
ventora::CentralUnitIdentity IdentifyCentralUnit(int16_t port, int16_t deviceId, bool modbus);
}  // namespace memlink
namespace memlink2 {
class ISensMem;
ventora::CentralUnitIdentity IdentifyCentralUnit(int16_t port, int16_t deviceId, bool modbus);
}  // namespace memlink2
