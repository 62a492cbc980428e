#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

// The frames of the own protocol, built and judged without a port.
class VoBusFrames {
public:
    static constexpr uint8_t Ready = 0xDF;
    static constexpr int MaxRead = 6;
    static constexpr int MaxWrite = 4;

    // Guard bytes of the storing commands of the second command set.
    struct Guards {
        uint8_t ramToEeprom = 0;
        uint8_t lockEeprom = 0;
        uint8_t unlockEeprom = 0;
    };

    // The byte that selects a device: 0xFE for -1, 0xE0 + id for 0..29,
    // none for any other id.
    static std::optional<uint8_t> selectByte(int comId);

    // Low byte of the sum of all bytes.
    static uint8_t checksum(const QByteArray& bytes);
    static bool isAck(uint8_t byte) { return byte == 0x06 || byte == 0x86; }

    // Requests; none when the protocol has no frame for the block (another
    // memory type, a count outside 1..6 or 1..4, an address that does not fit
    // the address form of the platform).
    static std::optional<QByteArray> readRequest(voMemTypes memType, int32_t address, int count,
                                                 bool longAdress);
    static std::optional<QByteArray> writeRequest(voMemTypes memType, int32_t address,
                                                  const QByteArray& data, bool longAdress);
    // Command frame of a command-set variant; none for a command the variant
    // does not have (4 and 5 in variant 1, any number outside 0..5).
    static std::optional<QByteArray> commandRequest(int command, int variant, const Guards& guards);
    // The trace line of commands 0..5, empty for others.
    static QString commandName(int command);

    // A read reply of n data bytes: acknowledge byte, data, checksum.
    static bool readReplyChecksumOk(const QByteArray& reply, int count);

private:
    static std::optional<QByteArray> header(bool write, voMemTypes memType, int32_t address,
                                            int count, bool longAdress);
};

}  // namespace MEMLINK_NS
