#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"
#include "memlink/frames/VoBusFrames.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

// How the device link addresses the own protocol: a connection ID and a
// memory type with a byte address, mapped onto the protocol's select byte and
// address forms. The frames themselves are VoBusFrames'.
class VoBusAddressing {
public:
    // The byte that selects a device: 0xFE for -1, 0xE0 + id for 0..29,
    // none for any other id.
    static std::optional<uint8_t> selectByte(int comId);

    // The address form of a block; none when the protocol cannot carry it
    // (another memory type, a count outside 1..6 or 1..4, an address that
    // does not fit the address form of the platform).
    static std::optional<VoBusFrames::AddressForm> formOf(bool write, voMemTypes memType,
                                                          int32_t address, int count,
                                                          bool longAdress);

    // Requests; none when formOf has no form for the block.
    static std::optional<QByteArray> readRequest(voMemTypes memType, int32_t address, int count,
                                                 bool longAdress);
    static std::optional<QByteArray> writeRequest(voMemTypes memType, int32_t address,
                                                  const QByteArray& data, bool longAdress);
};

}  // namespace MEMLINK_NS
