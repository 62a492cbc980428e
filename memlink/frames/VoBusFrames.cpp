/*
 * Builds the frames of the serial protocol and checks replies, with no port and no state. Read and
 * write requests get their opener and address bytes from header(), write data follows, and every
 * frame ends with withChecksum, the low byte of the byte sum. Command frames come from the fixed
 * kCommands table: the command number picks the row, the variant picks its frame, and the caller's
 * Guards fill any guard argument. The same table gives each command's trace name and window texts.
 */
#include "memlink/frames/VoBusFrames.h"

#include <array>

namespace VoBusFrames {

namespace {

// How a command frame's second byte is found: a fixed 0 or 1, or one of the three guard bytes the
// caller passes in.
enum class Argument { Zero, One, GuardRAMtoEEPROM, GuardLockEEPROM, GuardUnlockEEPROM };

// One command frame before its checksum: the operation byte and how its argument byte is chosen.
struct Frame {
    uint8_t operation;
    Argument argument;
};

// A command number with its frame under each command-set variant; an empty variant means the
// command has no frame there, and commandRequest then returns none.
struct CommandRow {
    int command;
    const char* traceName;
    std::optional<Frame> variant1;
    std::optional<Frame> variant2;
    const char* actionText;
    const char* failureText;
};

// clang-format off
const std::array kCommands{
    CommandRow{0, "EEPROMtoRAM",   Frame{0x20, Argument::Zero}, Frame{0x91, Argument::Zero},              "Saving to RAM",       "Can't save to RAM"},
    CommandRow{1, "RAMtoEEPROM",   Frame{0xA1, Argument::Zero}, Frame{0x99, Argument::GuardRAMtoEEPROM},  "Saving to EEPROM",    "Can't save to EEPROM"},
    CommandRow{2, "LockEEPROM",    Frame{0x10, Argument::Zero}, Frame{0xA9, Argument::GuardLockEEPROM},   "Locking EEPROM",      "Can't lock EEPROM"},
    CommandRow{3, "UnlockEEPROM",  Frame{0x90, Argument::Zero}, Frame{0xB1, Argument::GuardUnlockEEPROM}, "Unlocking EEPROM",    "Can't unlock EEPROM"},
    CommandRow{4, "IDABCtoEEPROM", std::nullopt,                Frame{0xA1, Argument::Zero},              "Saving ID to EEPROM", "Can't save ID to sensor"},
    CommandRow{5, "TWAreset",      std::nullopt,                Frame{0xB9, Argument::One},               "TWA reset",           "Can't reset TWA"},
};
// clang-format on

const CommandRow* rowOf(int command) {
    // The numbers 0..5 each appear once in the table, so the first match is the only one.
    for (const CommandRow& row : kCommands)
        if (row.command == command) return &row;
    return nullptr;
}

uint8_t argumentByte(Argument argument, const Guards& guards) {
    switch (argument) {
        case Argument::Zero:
            return 0;
        case Argument::One:
            return 1;
        case Argument::GuardRAMtoEEPROM:
            return guards.ramToEeprom;
        case Argument::GuardLockEEPROM:
            return guards.lockEeprom;
        case Argument::GuardUnlockEEPROM:
            return guards.unlockEeprom;
    }
    // Reached only for a value outside the five enumerators, which the switch covers.
    return 0;
}

char byteOf(int value) {
    // Keeps the low eight bits, so larger or negative values wrap: 0x1A3 gives 0xA3, -1 gives
    // 0xFF.
    return static_cast<char>(static_cast<uint8_t>(value & 0xFF));
}

QByteArray withChecksum(QByteArray frame) {
    // The checksum covers every byte so far and becomes the last byte.
    frame.append(byteOf(checksum(frame)));
    return frame;
}

// Opener and address bytes; base is the opener of a write (0x00) or a read
// (0x80).
QByteArray header(int base, AddressForm form, int32_t address, int count) {
    // The count is added into the opener with no check, so it must stay small enough to leave the
    // form's bits alone. A read of 3 bytes at RAM 0x1A5 in the short form gives 0x80 + 0x40 (bit 8
    // set) + 3 = 0xC3, then 0xA5.
    QByteArray h;
    switch (form) {
        case AddressForm::RAMShort:
            h.append(byteOf(base + 0x40 * ((address >> 8) & 1) + count));
            h.append(byteOf(address));
            break;
        case AddressForm::RAMLong:
            h.append(byteOf(base + 0x48 + count));
            h.append(byteOf(address >> 8));
            h.append(byteOf(address));
            break;
        case AddressForm::EEPROMWord:
            h.append(byteOf(base + 0x08 + count));
            // The byte address is halved by integer division: 0x40 goes as 0x20, and 0x41 also
            // goes as 0x20.
            h.append(byteOf(address / 2));
            break;
        case AddressForm::EEPROMLong:
            // Same opener as the word form; only the two full address bytes tell the long form
            // apart.
            h.append(byteOf(base + 0x08 + count));
            h.append(byteOf(address >> 8));
            h.append(byteOf(address));
            break;
    }
    return h;
}

}  // namespace

uint8_t checksum(const QByteArray& bytes) {
    unsigned sum = 0;
    // Summed in an unsigned and cut to one byte: 0xFF and 0x02 give 0x01.
    for (const char c : bytes) sum += static_cast<uint8_t>(c);
    return static_cast<uint8_t>(sum & 0xFF);
}

std::optional<uint8_t> networkSelect(int networkId) {
    // ID 29 gives 0xFD, so no accepted ID reaches SingleSensorSelect (0xFE) or beyond.
    if (networkId < 0 || networkId > LastNetworkId) return std::nullopt;
    return static_cast<uint8_t>(FirstNetworkSelect + networkId);
}

bool isAck(uint8_t byte) {
    return byte == 0x06 || byte == 0x86;
}

bool isReadyAnswer(const QByteArray& answer) {
    return answer.size() == 1 && static_cast<uint8_t>(answer.at(0)) == Ready;
}

QByteArray readRequest(AddressForm form, int32_t address, int count) {
    return withChecksum(header(0x80, form, address, count));
}

QByteArray writeRequest(AddressForm form, int32_t address, const QByteArray& data) {
    // The count in the opener is the data's length, so it tells how many data bytes follow.
    QByteArray frame = header(0x00, form, address, static_cast<int>(data.size()));
    frame.append(data);
    return withChecksum(frame);
}

bool readReplyChecksumOk(const QByteArray& reply, int count) {
    // A reply of 2 data bytes needs at least 4 bytes: acknowledgement, d0, d1, then the low byte
    // of their sum; bytes after that are ignored.
    if (reply.size() < count + 2) return false;
    return checksum(reply.left(count + 1)) == static_cast<uint8_t>(reply[count + 1]);
}

std::optional<QByteArray> commandRequest(int command, int variant, const Guards& guards) {
    const CommandRow* row = rowOf(command);
    if (!row) return std::nullopt;
    const std::optional<Frame>& frame =
        variant == 1 ? row->variant1 : (variant == 2 ? row->variant2 : std::nullopt);
    if (!frame) return std::nullopt;
    QByteArray bytes;
    // Command 0 under variant 1 gives 0x20, 0x00 and checksum 0x20.
    bytes.append(byteOf(frame->operation));
    bytes.append(byteOf(argumentByte(frame->argument, guards)));
    return withChecksum(bytes);
}

QString commandName(int command) {
    const CommandRow* row = rowOf(command);
    // An unknown number gives an empty string rather than none.
    return row ? QString::fromLatin1(row->traceName) : QString();
}

std::optional<CommandTexts> commandTexts(int command) {
    const CommandRow* row = rowOf(command);
    if (!row) return std::nullopt;
    return CommandTexts{QString::fromUtf8(row->actionText), QString::fromUtf8(row->failureText)};
}

}  // namespace VoBusFrames
