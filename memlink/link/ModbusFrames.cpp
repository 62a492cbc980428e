/*
 * Builds and judges the Modbus-variant frames as pure byte work. A request is the slave address,
 * the function, an address or subcode, a count or length, the data and a CRC appended low byte
 * first. RAM, EEPROM and FLASH use the device's byte-addressed functions. Input and holding
 * registers use standard register functions, with byte addresses turned into register numbers.
 * Commands come from a table indexed by command number. The judges sort a reply by its length
 * first and its bytes second, and readBackRequest turns a write back into the read that checks it.
 */
#include "memlink/link/ModbusFrames.h"

#include <array>

#include "common/VbMath.h"

namespace MEMLINK_NS {

namespace {

// The table is indexed by command number. subCode is sent right after the function, and length is
// both the data length and the frame's length byte.
struct CommandRow {
    const char* name;  // none: no Modbus frame
    int subCode;
    int length;
};

// One row per command number.
constexpr std::array<CommandRow, 11> kCommands{{
    {"EEPROMtoRAM", 2, 1},
    {nullptr, 0, 0},
    {"LockEEPROM", 0, 1},
    {"UnlockEEPROM", 1, 1},
    {"IDtoEEPROM", 3, 1},
    {nullptr, 0, 0},
    {"RESTART", 4, 7},
    {"TRANSPARENT ON", 252, 11},
    {"TRANSPARENT OFF", 253, 0},
    {"POWER ON", 254, 7},
    {"POWER OFF", 255, 0},
}};

// Keeps the low eight bits: byteOf(0x1234) is 0x34.
char byteOf(int value) {
    return static_cast<char>(value & 0xFF);
}
// Reads a byte unsigned, so values above 127 compare and add as 128 to 255.
uint8_t at(const QByteArray& bytes, qsizetype i) {
    return static_cast<uint8_t>(bytes[i]);
}

}  // namespace

// Reflected bitwise CRC over the first size bytes. A frame's CRC covers everything before its last
// two bytes.
uint16_t ModbusFrames::crc16(const QByteArray& bytes, qsizetype size) {
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= at(bytes, i);
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = (crc & 1) != 0;
            crc >>= 1;
            if (carry) crc ^= 0xA001;
        }
    }
    return crc;
}

void ModbusFrames::appendCrc(QByteArray& frame) {
    const uint16_t crc = crc16(frame);
    frame.append(byteOf(crc));
    frame.append(byteOf(crc >> 8));
}

bool ModbusFrames::crcOk(const QByteArray& frame, qsizetype length) {
    // A length too small or beyond the frame fails without reading past its end.
    if (length < 2 || frame.size() < length) return false;
    const uint16_t crc = crc16(frame, length - 2);
    // Rebuilds the stored CRC from low and high bytes: 0x34 0x12 gives 0x1234.
    return at(frame, length - 2) + 256 * at(frame, length - 1) == crc;
}

std::optional<uint8_t> ModbusFrames::slaveAddress(int comId) {
    // -1 maps to 254; other negative IDs and IDs above 255 have no address.
    if (comId == -1) return 254;
    if (comId < 0 || comId > 255) return std::nullopt;
    return static_cast<uint8_t>(comId);
}

// Halves with ties to even: 5 gives 2, 6 gives 3 and 7 gives 4.
int32_t ModbusFrames::registers(int32_t bytes) {
    return static_cast<int32_t>(vb::RoundHalfEven(bytes / 2.0));
}

uint8_t ModbusFrames::readFunction(voMemTypes memType) {
    switch (memType) {
        case voRAM:
            return 0x44;
        case voEEPROM:
            return 0x46;
        case voFLASH:
            return 0x45;
        case voMBIR:
            return 4;
        case voMBHR:
            return 3;
        default:
            return 0;
    }
}

uint8_t ModbusFrames::writeFunction(voMemTypes memType) {
    switch (memType) {
        case voRAM:
            return 0x41;
        case voEEPROM:
            return 0x43;
        case voMBHR:
            return 6;
        default:
            return 0;
    }
}

std::optional<QByteArray> ModbusFrames::readRequest(uint8_t slave, voMemTypes memType,
                                                    int32_t address, int count) {
    const uint8_t function = readFunction(memType);
    if (function == 0 || count < 1 || count > 255 || address < 0) return std::nullopt;
    QByteArray frame;
    frame.append(byteOf(slave));
    frame.append(byteOf(function));
    if (memType == voMBIR || memType == voMBHR) {
        const int32_t reg = registers(address);
        const int32_t n = registers(count);
        // Whole registers only: a half register has no frame.
        if ((address & 1) != 0 || (count & 1) != 0 || reg > 0xFFFF || n > 127) return std::nullopt;
        frame.append(byteOf(reg >> 8));
        frame.append(byteOf(reg));
        frame.append('\0');
        frame.append(byteOf(n));
    } else {
        // Byte-access frames carry a 16-bit byte address and a one-byte count, making 7 bytes with
        // the CRC.
        if (address > 0xFFFF) return std::nullopt;
        frame.append(byteOf(address >> 8));
        frame.append(byteOf(address));
        frame.append(byteOf(count));
    }
    appendCrc(frame);
    return frame;
}

std::optional<QByteArray> ModbusFrames::writeRequest(uint8_t slave, voMemTypes memType,
                                                     int32_t address, const QByteArray& data) {
    const uint8_t function = writeFunction(memType);
    const qsizetype count = data.size();
    if (function == 0 || count < 1 || count > 255 || address < 0) return std::nullopt;
    QByteArray frame;
    frame.append(byteOf(slave));
    frame.append(byteOf(function));
    if (memType == voMBHR) {
        const int32_t reg = registers(address);
        // Function 6 carries the register number and then the data, with no count byte. Two data
        // bytes make the 8-byte frame that mayEcho looks for.
        if ((address & 1) != 0 || (count & 1) != 0 || reg > 0xFFFF) return std::nullopt;
        frame.append(byteOf(reg >> 8));
        frame.append(byteOf(reg));
    } else {
        if (address > 0xFFFF) return std::nullopt;
        frame.append(byteOf(address >> 8));
        frame.append(byteOf(address));
        frame.append(byteOf(static_cast<int>(count)));
    }
    frame.append(data);
    appendCrc(frame);
    return frame;
}

std::optional<QByteArray> ModbusFrames::commandRequest(uint8_t slave, int command,
                                                       const Confirmations& confirmations) {
    if (command < 0 || command >= static_cast<int>(kCommands.size())) return std::nullopt;
    const CommandRow& row = kCommands[static_cast<size_t>(command)];
    if (!row.name) return std::nullopt;
    QByteArray data;
    // Commands 2 and 3 carry one confirmation byte, and 6, 7 and 9 their confirmation arrays. From
    // row.length, 0 and 4 get one zero byte, while 8 and 10 get none.
    switch (command) {
        case 2:
            data.append(byteOf(confirmations.lockEeprom));
            break;
        case 3:
            data.append(byteOf(confirmations.unlockEeprom));
            break;
        case 6:
            data = confirmations.restart;
            break;
        case 7:
            data = confirmations.transparent;
            break;
        case 9:
            data = confirmations.powerOn;
            break;
        default:
            data = QByteArray(row.length, '\0');
            break;
    }
    // A confirmation of the wrong size, such as a restart array that is not 7 bytes, gives no
    // frame.
    if (data.size() != row.length) return std::nullopt;
    QByteArray frame;
    frame.append(byteOf(slave));
    frame.append(byteOf(CommandFunction));
    // LockEEPROM to slave 1 is 0x01 0x47 0x00 0x01, the confirmation byte and the CRC: 7 bytes.
    frame.append(byteOf(row.subCode));
    frame.append(byteOf(row.length));
    frame.append(data);
    appendCrc(frame);
    return frame;
}

QString ModbusFrames::commandName(int command) {
    if (command < 0 || command >= static_cast<int>(kCommands.size())) return QString();
    const char* name = kCommands[static_cast<size_t>(command)].name;
    return name ? QString::fromLatin1(name) : QString();
}

ModbusFrames::ReadVerdict ModbusFrames::judgeRead(const QByteArray& reply, int count,
                                                  uint8_t function) {
    const qsizetype size = reply.size();
    if (size <= 1) return ReadVerdict::NoReply;
    if (size == 2)
        return at(reply, 0) == function ? ReadVerdict::ErrorCode : ReadVerdict::FunctionError;
    // count + 5 is tested before 5: a read of 4 bytes expects 9, and a 5-byte reply of any other
    // read is Exception.
    if (size == count + 5) return crcOk(reply, size) ? ReadVerdict::Data : ReadVerdict::BadCrc;
    if (size == 5) return ReadVerdict::Exception;
    return ReadVerdict::Other;
}

// Only the 8-byte function-6 frame can be echoed.
bool ModbusFrames::mayEcho(const QByteArray& request) {
    return request.size() == 8 && at(request, 1) == 6;
}

bool ModbusFrames::echoBegun(const QByteArray& reply, const QByteArray& request) {
    // The reply needs at least four bytes, fewer than the request, all matching its start: 4 bytes
    // of an 8-byte request qualify, 8 do not.
    return mayEcho(request) && reply.size() >= 4 && reply.size() < request.size() &&
           request.startsWith(reply);
}

ModbusFrames::WriteVerdict ModbusFrames::judgeWrite(const QByteArray& reply,
                                                    const QByteArray& request) {
    const qsizetype size = reply.size();
    if (size == 0) return WriteVerdict::NoReply;
    // Four bytes are judged before any echo test, so only the slave and function bytes decide.
    // write waits for an echo's rest before calling this.
    if (size == 4) {
        return at(reply, 0) == at(request, 0) && at(reply, 1) == at(request, 1)
                   ? WriteVerdict::Acknowledged
                   : WriteVerdict::WrongAck;
    }
    // A matching prefix of 5 to 7 bytes is Unproven, not Refused, because this test runs before
    // the 5-byte one.
    if (mayEcho(request) && request.startsWith(reply))
        return size == request.size() ? WriteVerdict::Echoed : WriteVerdict::Unproven;
    if (size == 5) return WriteVerdict::Refused;
    return WriteVerdict::Unproven;
}

namespace {

// Where the data of a write request begins, by its function; 0 for a
// request that is not a write.
qsizetype writtenDataStart(const QByteArray& request) {
    // A frame of fewer than 7 bytes carries no data.
    if (request.size() < 7) return 0;
    switch (at(request, 1)) {
        case 0x41:
        case 0x43:
            // Byte-access writes have their count byte at offset 4, so their data starts at 5;
            // function 6 has no count byte.
            return 5;
        case 6:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

QByteArray ModbusFrames::writtenData(const QByteArray& writeRequest) {
    const qsizetype start = writtenDataStart(writeRequest);
    if (start == 0) return QByteArray();
    // Everything between the data start and the two CRC bytes: an 8-byte function-6 request gives
    // 2 bytes.
    return writeRequest.mid(start, writeRequest.size() - start - 2);
}

std::optional<QByteArray> ModbusFrames::readBackRequest(const QByteArray& writeRequest) {
    const QByteArray data = writtenData(writeRequest);
    if (data.isEmpty()) return std::nullopt;
    const uint8_t slave = at(writeRequest, 0);
    // Bytes 2 and 3 hold the address high byte first. It is a byte address for 0x41 and 0x43 and a
    // register number for function 6.
    const int32_t address = at(writeRequest, 2) << 8 | at(writeRequest, 3);
    const int count = static_cast<int>(data.size());
    switch (at(writeRequest, 1)) {
        case 0x41:
            return readRequest(slave, voRAM, address, count);
        case 0x43:
            return readRequest(slave, voEEPROM, address, count);
        default:
            // Only function 6 reaches here. Its register number is doubled back to a byte address,
            // which readRequest halves again: register 16 becomes 32 and then 16.
            return readRequest(slave, voMBHR, 2 * address, count);
    }
}

ModbusFrames::CommandVerdict ModbusFrames::judgeCommand(const QByteArray& reply,
                                                        const QByteArray& request) {
    const qsizetype size = reply.size();
    if (size == 0) return CommandVerdict::NoReply;
    // A 1- to 3-byte reply that starts the expected acknowledgement is Cut before any other length
    // test, so the bytes slave, 0x47 are Cut, not ErrorCode.
    if (size < 4 && !request.isEmpty()) {
        QByteArray acknowledgement = request.left(1);
        acknowledgement.append(byteOf(CommandFunction));
        appendCrc(acknowledgement);
        if (acknowledgement.startsWith(reply)) return CommandVerdict::Cut;
    }
    if (size == 2) {
        // Compares the first byte, not the second, with 0x47.
        return at(reply, 0) == CommandFunction ? CommandVerdict::ErrorCode
                                               : CommandVerdict::FunctionError;
    }
    if (size == 4) {
        // The function byte is checked before the CRC, so a 4-byte reply of another function is
        // NotAck whatever its CRC.
        if (at(reply, 1) != CommandFunction) return CommandVerdict::NotAck;
        return crcOk(reply, 4) ? CommandVerdict::Acknowledged : CommandVerdict::BadCrc;
    }
    return CommandVerdict::Other;
}

}  // namespace MEMLINK_NS
