/*
 * Builds the byte frames of the direct serial protocol: memory read requests, write frames,
 * device-command frames per protocol variant, and the bus select byte. Each frame ends in a
 * checksum, the low eight bits of the sum of its bytes, which is also how replies are checked.
 * EEPROMRangeOf maps a platform to its EEPROM addressing form and last address.
 */
#include "ventora/frame/DirectFrames.h"

#include <array>
#include <cmath>

#include "memlink/link/DeviceConstants.h"

namespace ventora::DirectFrames {

namespace {

enum class Argument { Zero, One, GuardRAMtoEEPROM, GuardLockEEPROM, GuardUnlockEEPROM };

struct Frame {
    uint8_t command;
    Argument argument;
};

// A variant left empty means the command has no frame in that variant, so commandFrame returns
// nullopt.
struct CommandRow {
    int32_t command;
    const char* actionText;
    std::optional<Frame> variant1;
    std::optional<Frame> variant2;
    const char* failureText;
};

// clang-format off
const std::array kCommands{
    CommandRow{0, "Saving to RAM",       Frame{32, Argument::Zero},  Frame{145, Argument::Zero},              "Can't save to RAM"},
    CommandRow{1, "Saving to EEPROM",    Frame{161, Argument::Zero}, Frame{153, Argument::GuardRAMtoEEPROM},  "Can't save to EEPROM"},
    CommandRow{2, "Locking EEPROM",      Frame{16, Argument::Zero},  Frame{169, Argument::GuardLockEEPROM},   "Can't lock EEPROM"},
    CommandRow{3, "Unlocking EEPROM",    Frame{144, Argument::Zero}, Frame{177, Argument::GuardUnlockEEPROM}, "Can't unlock EEPROM"},
    CommandRow{4, "Saving ID to EEPROM", std::nullopt,               Frame{161, Argument::Zero},              "Can't save ID to sensor"},
    CommandRow{5, "TWA reset",           std::nullopt,               Frame{185, Argument::One},               "Can't reset TWA"},
};
// clang-format on

const CommandRow* rowOf(int32_t command) {
    for (const CommandRow& row : kCommands)
        if (row.command == command) return &row;
    return nullptr;
}

uint8_t argumentByte(Argument argument) {
    switch (argument) {
        case Argument::Zero:
            return 0;
        case Argument::One:
            return 1;
        case Argument::GuardRAMtoEEPROM:
            return memlink::DeviceConstants::guardRAMtoEEPROM();
        case Argument::GuardLockEEPROM:
            return memlink::DeviceConstants::guardLockEEPROM();
        case Argument::GuardUnlockEEPROM:
            return memlink::DeviceConstants::guardUnlockEEPROM();
    }
    // Only reached for a value outside the enumerators.
    return 0;
}

char byte(int value) {
    // Keeps the low eight bits only, so 300 becomes 44.
    return static_cast<char>(static_cast<uint8_t>(value & 0xFF));
}

QByteArray withChecksum(QByteArray frame) {
    frame.append(byte(checksum(frame)));
    return frame;
}

// Opener and address bytes; base is the opener of the first RAM page.
QByteArray header(MemoryForm form, int base, int eepromBase, int start, int n) {
    // RAM below 128 takes opener base + n and the address itself, and RAM from 128 up takes base +
    // 64 + n and start − 128: reading 4 bytes at 200 gives 196, 72. The word form sends start / 2,
    // rounding an odd start down. The long form sends the high byte, then the low byte: 1000 gives
    // 3, 232.
    QByteArray h;
    switch (form) {
        case MemoryForm::RAM:
            if (start < 128) {
                h.append(byte(base + n));
                h.append(byte(start));
            } else {
                h.append(byte(base + 64 + n));
                h.append(byte(start - 128));
            }
            break;
        case MemoryForm::EEPROMWord:
            h.append(byte(eepromBase + n));
            h.append(byte(start / 2));
            break;
        case MemoryForm::EEPROMLong:
            h.append(byte(eepromBase + n));
            h.append(byte(start >> 8));
            h.append(byte(start));
            break;
    }
    return h;
}

}  // namespace

// Platforms 5, 6 and 61 share the word form up to address 511; 7 uses the long form to 1023, 8 the
// long form to 8191; any other platform has no EEPROM range here.
std::optional<MemoryRange> EEPROMRangeOf(int platform) {
    switch (platform) {
        case 5:
        case 6:
        case 61:
            return MemoryRange{MemoryForm::EEPROMWord, 511};
        case 7:
            return MemoryRange{MemoryForm::EEPROMLong, 1023};
        case 8:
            return MemoryRange{MemoryForm::EEPROMLong, 8191};
        default:
            return std::nullopt;
    }
}

uint8_t checksum(const QByteArray& bytes) {
    // The sum is taken modulo 256: bytes 200 and 100 give 44.
    unsigned sum = 0;
    for (const char c : bytes) sum += static_cast<uint8_t>(c);
    return static_cast<uint8_t>(sum & 0xFF);
}

std::optional<uint8_t> selectByte(float busId) {
    // 30 selects the single sensor, and a whole number from 0 to LastNetworkID is offset from
    // FirstNetworkSelect. Fractions, negatives, larger values and NaN get no select byte.
    if (busId == 30.0f) return SingleSensorSelect;
    if (busId >= 0.0f && busId <= static_cast<float>(LastNetworkID) && std::floor(busId) == busId)
        return static_cast<uint8_t>(FirstNetworkSelect + static_cast<int>(busId));
    return std::nullopt;
}

bool isAcknowledge(uint8_t byte) {
    return byte == 6 || byte == 134;
}

QByteArray readRequest(MemoryForm form, int start, int n) {
    // Read openers start at 128 for RAM and 136 for EEPROM, while write frames use 0 and 8 with
    // the data count as n.
    return withChecksum(header(form, 128, 136, start, n));
}

QByteArray writeFrame(MemoryForm form, int start, const QByteArray& data) {
    QByteArray frame = header(form, 0, 8, start, static_cast<int>(data.size()));
    frame.append(data);
    return withChecksum(frame);
}

bool replyChecksumHolds(const QByteArray& reply, int n) {
    // The reply must hold a leading byte, n data bytes and the checksum of those n + 1 bytes;
    // bytes beyond these are ignored, and a shorter reply fails.
    if (reply.size() < n + 2) return false;
    return checksum(reply.left(n + 1)) == static_cast<uint8_t>(reply[n + 1]);
}

std::optional<CommandText> commandTexts(int32_t command) {
    const CommandRow* row = rowOf(command);
    if (!row) return std::nullopt;
    return CommandText{QString::fromUtf8(row->actionText), QString::fromUtf8(row->failureText)};
}

std::optional<QByteArray> commandFrame(int32_t command, int variant) {
    const CommandRow* row = rowOf(command);
    if (!row) return std::nullopt;
    // Any variant other than 1 or 2 gives nullopt, as does command 4 or 5 in variant 1.
    const std::optional<Frame>& frame =
        variant == 1 ? row->variant1 : (variant == 2 ? row->variant2 : std::nullopt);
    if (!frame) return std::nullopt;
    QByteArray bytes;
    bytes.append(byte(frame->command));
    bytes.append(byte(argumentByte(frame->argument)));
    // A command frame is always three bytes: command, argument and checksum.
    return withChecksum(bytes);
}

}  // namespace ventora::DirectFrames
