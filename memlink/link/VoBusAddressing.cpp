#include "memlink/link/VoBusFrames.h"

#include <QString>
#include <array>

namespace MEMLINK_NS {

namespace {

struct CommandRow {
    const char* name;
    int op1;   // variant 1: operation byte, -1 when refused
    int op2;   // variant 2: operation byte
    int arg2;  // variant 2: argument byte, -1 for the command's guard byte
};

// One row per command number.
constexpr std::array<CommandRow, 6> kCommands{{
    {"EEPROMtoRAM", 0x20, 0x91, 0x00},
    {"RAMtoEEPROM", 0xA1, 0x99, -1},
    {"LockEEPROM", 0x10, 0xA9, -1},
    {"UnlockEEPROM", 0x90, 0xB1, -1},
    {"IDABCtoEEPROM", -1, 0xA1, 0x00},
    {"TWAreset", -1, 0xB9, 0x01},
}};

char byteOf(int value) {
    return static_cast<char>(value & 0xFF);
}

}  // namespace

std::optional<uint8_t> VoBusFrames::selectByte(int comId) {
    if (comId == -1) return 0xFE;
    if (comId < 0 || comId > 29) return std::nullopt;
    return static_cast<uint8_t>(0xE0 + comId);
}

uint8_t VoBusFrames::checksum(const QByteArray& bytes) {
    unsigned sum = 0;
    for (char c : bytes) sum += static_cast<uint8_t>(c);
    return static_cast<uint8_t>(sum & 0xFF);
}

std::optional<QByteArray> VoBusFrames::header(bool write, voMemTypes memType, int32_t address,
                                              int count, bool longAdress) {
    if (count < 1 || count > (write ? MaxWrite : MaxRead) || address < 0) return std::nullopt;
    const int32_t last = address + count - 1;
    const int base = write ? 0x00 : 0x80;
    QByteArray h;
    if (memType == voRAM) {
        if (longAdress && address > 511) {
            if (last > 0xFFFF) return std::nullopt;
            h.append(byteOf(base + 0x48 + count));
            h.append(byteOf(address >> 8));
            h.append(byteOf(address));
        } else {
            // Nine address bits: on a short-address platform a block that
            // reaches past them would wrap onto other bytes of the device; a
            // long-address device reads on past 511 from the same frame.
            if (!longAdress && last > 511) return std::nullopt;
            h.append(byteOf(base + 0x40 * ((address >> 8) & 1) + count));
            h.append(byteOf(address));
        }
        return h;
    }
    if (memType == voEEPROM) {
        if (longAdress) {
            if (last > 0xFFFF) return std::nullopt;
            h.append(byteOf(base + 0x08 + count));
            h.append(byteOf(address >> 8));
            h.append(byteOf(address));
        } else {
            // Word addresses: whole words from an even byte address.
            if ((address & 1) != 0 || (count & 1) != 0 || last > 511) return std::nullopt;
            h.append(byteOf(base + 0x08 + count));
            h.append(byteOf(address / 2));
        }
        return h;
    }
    return std::nullopt;
}

std::optional<QByteArray> VoBusFrames::readRequest(voMemTypes memType, int32_t address, int count,
                                                   bool longAdress) {
    auto frame = header(false, memType, address, count, longAdress);
    if (!frame) return std::nullopt;
    frame->append(static_cast<char>(checksum(*frame)));
    return frame;
}

std::optional<QByteArray> VoBusFrames::writeRequest(voMemTypes memType, int32_t address,
                                                    const QByteArray& data, bool longAdress) {
    auto frame = header(true, memType, address, static_cast<int>(data.size()), longAdress);
    if (!frame) return std::nullopt;
    frame->append(data);
    frame->append(static_cast<char>(checksum(*frame)));
    return frame;
}

std::optional<QByteArray> VoBusFrames::commandRequest(int command, int variant,
                                                      const Guards& guards) {
    if (command < 0 || command >= static_cast<int>(kCommands.size())) return std::nullopt;
    const CommandRow& row = kCommands[static_cast<size_t>(command)];
    QByteArray frame;
    if (variant == 1) {
        if (row.op1 < 0) return std::nullopt;
        frame.append(byteOf(row.op1));
        frame.append('\0');
    } else {
        int argument = row.arg2;
        if (argument < 0) {
            argument = command == 1   ? guards.ramToEeprom
                       : command == 2 ? guards.lockEeprom
                                      : guards.unlockEeprom;
        }
        frame.append(byteOf(row.op2));
        frame.append(byteOf(argument));
    }
    frame.append(static_cast<char>(checksum(frame)));
    return frame;
}

QString VoBusFrames::commandName(int command) {
    if (command < 0 || command >= static_cast<int>(kCommands.size())) return QString();
    return QString::fromLatin1(kCommands[static_cast<size_t>(command)].name);
}

bool VoBusFrames::readReplyChecksumOk(const QByteArray& reply, int count) {
    if (reply.size() < count + 2) return false;
    return checksum(reply.left(count + 1)) == static_cast<uint8_t>(reply[count + 1]);
}

}  // namespace MEMLINK_NS
