#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"
#include "memlink/link/MemlinkTypes.h"

namespace MEMLINK_NS {

// The frames of the Modbus variant, built and judged without a port: RTU
// framing with the device's own byte-access functions beside the standard
// functions 3, 4 and 6, and the command function 0x47.
class ModbusFrames {
public:
    static constexpr uint8_t CommandFunction = 0x47;
    static constexpr int MaxRead = 32;
    static constexpr int MaxWrite = 16;

    // Data of the commands that carry a confirmation.
    struct Confirmations {
        uint8_t lockEeprom = 0;
        uint8_t unlockEeprom = 0;
        QByteArray restart;      // 7 bytes
        QByteArray transparent;  // 11 bytes
        QByteArray powerOn;      // 7 bytes
    };

    // Modbus CRC-16 (start 0xFFFF, polynomial 0xA001, reflected).
    static uint16_t crc16(const QByteArray& bytes, qsizetype size);
    static uint16_t crc16(const QByteArray& bytes) { return crc16(bytes, bytes.size()); }
    // Appends the CRC of the frame, low byte first.
    static void appendCrc(QByteArray& frame);
    // Whether the last two bytes of the first `length` bytes are the CRC
    // (low byte first) of the bytes before them.
    static bool crcOk(const QByteArray& frame, qsizetype length);

    // The slave address of a device ID: 254 for -1, the ID itself for 0..255,
    // none for any other ID.
    static std::optional<uint8_t> slaveAddress(int comId);
    // Register number or count of a byte address or count: half of it,
    // halves to the even neighbour.
    static int32_t registers(int32_t bytes);

    // Function codes by memory type; 0 where there is none.
    static uint8_t readFunction(voMemTypes memType);
    static uint8_t writeFunction(voMemTypes memType);

    // Requests; none when the variant has no frame for the block (FLASH
    // writes, input-register writes, coils and discrete inputs, a count or
    // an address that the frame cannot carry).
    static std::optional<QByteArray> readRequest(uint8_t slave, voMemTypes memType, int32_t address,
                                                 int count);
    static std::optional<QByteArray> writeRequest(uint8_t slave, voMemTypes memType,
                                                  int32_t address, const QByteArray& data);
    // Command frame of function 0x47; none for a command without a Modbus
    // frame (1, 5, any number outside 0..10).
    static std::optional<QByteArray> commandRequest(uint8_t slave, int command,
                                                    const Confirmations& confirmations);
    // The trace line of a command, empty for one without a Modbus frame.
    static QString commandName(int command);

    // How a read reply of `count` data bytes is judged.
    enum class ReadVerdict {
        NoReply,        // 0 or 1 bytes
        FunctionError,  // 2 bytes, the first not the request's function
        ErrorCode,      // 2 bytes, the function and an error code
        Data,           // count + 5 bytes with a good CRC
        BadCrc,         // count + 5 bytes with a bad CRC
        Exception,      // 5 bytes
        Other,
    };
    static ReadVerdict judgeRead(const QByteArray& reply, int count, uint8_t function);

    // How a write reply is judged. The device acknowledges a write with four
    // bytes: its slave address and the request's function, then two bytes
    // that not every firmware fills with a standard CRC, so they are not
    // compared. A standard device echoes a single-register write. Answers of
    // any other length carry no verdict of their own: the write may well be
    // done, and only reading the written bytes back tells. So does an echo
    // cut short on the line, whatever its length: it refuses nothing.
    enum class WriteVerdict {
        NoReply,       // nothing
        Acknowledged,  // 4 bytes of the request's slave address and function
        Echoed,        // the 8-byte echo of a standard function-6 write
        WrongAck,      // 4 bytes of another slave address or function
        Refused,       // 5 bytes, not the beginning of the echo
        Unproven,      // any other length, or an echo cut short
    };
    static WriteVerdict judgeWrite(const QByteArray& reply, const QByteArray& request);
    // The read that asks for exactly the bytes or registers a write request
    // stored; none for a request that is not a write.
    static std::optional<QByteArray> readBackRequest(const QByteArray& writeRequest);
    // The data bytes a write request carries.
    static QByteArray writtenData(const QByteArray& writeRequest);
    // Whether a function-6 request could still be answered by an echo.
    static bool mayEcho(const QByteArray& request);
    // Whether the bytes of a reply so far are the first of a standard
    // device's echo of a function-6 request, so that its rest is still to
    // come. The unit's own acknowledgement is told from an echo's first half
    // by its third and fourth bytes: the CRC of the first two, where an echo
    // carries the register number.
    static bool echoBegun(const QByteArray& reply, const QByteArray& request);

    // How the reply to a command request is judged. The unit acknowledges a
    // command with four bytes: the request's slave address, 0x47 and their
    // CRC. A reply that is the beginning of those four bytes is the
    // acknowledgement cut short on the line (a cable pulled while it came):
    // the unit may have carried the command out, and the reply refuses
    // nothing.
    enum class CommandVerdict {
        NoReply,
        FunctionError,  // 2 bytes, the first not 0x47
        ErrorCode,      // 2 bytes, 0x47 and an error code
        Acknowledged,   // 4 bytes, 0x47, good CRC
        NotAck,         // 4 bytes, another function
        BadCrc,         // 4 bytes, 0x47, bad CRC
        Cut,            // 1 to 3 bytes, the first of the acknowledgement
        Other,
    };
    static CommandVerdict judgeCommand(const QByteArray& reply, const QByteArray& request);
};

}  // namespace MEMLINK_NS
