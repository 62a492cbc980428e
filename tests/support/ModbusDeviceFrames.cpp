/*
 * Builds and checks frames of the Modbus variant. It computes and appends the CRC, gives the
 * silence that ends a frame, tells when received bytes form a whole request of a known function,
 * maps command sub-codes to commands and their confirmation data, and builds replies. The
 * responder finds frame ends with requestComplete and crcOk and answers with the reply builders,
 * each of which goes through withCrc.
 */
#include "ModbusDeviceFrames.h"

namespace emu::modbus {

// CRC-16 as Modbus RTU computes it: start at 0xFFFF, XOR in each byte, then shift right bit by
// bit, XORing the reflected polynomial 0xA001 whenever the bit shifted out was set.
std::uint16_t crc(std::span<const std::uint8_t> bytes) {
    std::uint16_t value = 0xFFFF;
    for (std::uint8_t b : bytes) {
        value ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = (value & 1) != 0;
            value >>= 1;
            if (carry) value ^= 0xA001;
        }
    }
    return value;
}

Bytes withCrc(Bytes frame) {
    const std::uint16_t value = crc(frame);
    frame.push_back(static_cast<std::uint8_t>(value & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(value >> 8));
    return frame;
}

bool crcOk(std::span<const std::uint8_t> frame) {
    if (frame.size() < 3) return false;
    const std::uint16_t value = crc(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == (value & 0xFF) && frame[frame.size() - 1] == (value >> 8);
}

std::chrono::microseconds frameGap(const LineSettings& line) {
    // An unknown speed is one of the fast ones the table of speeds leaves out.
    if (line.baud <= 0 || line.baud > 19200) return std::chrono::microseconds{1750};
    // Three and a half character times, rounding half up: at 9600 8n1 a character takes 1042 µs,
    // so the gap is (7294 + 1) / 2 = 3647 µs.
    return (line.characterTime() * 7 + std::chrono::microseconds{1}) / 2;
}

bool knownFunction(std::uint8_t function) {
    switch (function) {
        case ReadHolding:
        case ReadInput:
        case WriteRegister:
        case WriteRam:
        case WriteEeprom:
        case ReadRam:
        case ReadFlash:
        case ReadEeprom:
        case Command:
            return true;
        default:
            return false;
    }
}

std::optional<std::size_t> requestComplete(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2) return 0;
    auto fixed = [&](std::size_t length) -> std::size_t {
        return frame.size() >= length ? length : 0;
    };
    switch (frame[1]) {
        case ReadRam:
        case ReadFlash:
        case ReadEeprom:
            // Slave, function, two address bytes, one count byte and two CRC bytes make 7.
            return fixed(7);
        case ReadHolding:
        case ReadInput:
            return fixed(8);
        case WriteRam:
        case WriteEeprom:
            if (frame.size() < 5) return 0;
            // The count at byte 4 sets the data length: 5 header bytes, the data and 2 CRC bytes,
            // so a count of 3 gives 10.
            return fixed(7u + frame[4]);
        case Command:
            if (frame.size() < 4) return 0;
            // The length at byte 3 follows the sub-code: 4 header bytes, the data and 2 CRC bytes,
            // so "RESTART" gives 13.
            return fixed(6u + frame[3]);
        case WriteRegister:
            // Two to sixteen data bytes, an even number.
            if (frame.size() > 22) return std::nullopt;
            // Ends at the first even length from 8 bytes on whose last two bytes fit the CRC; an
            // odd length or a failing CRC waits for more bytes.
            if (frame.size() >= 8 && frame.size() % 2 == 0 && crcOk(frame)) return frame.size();
            return 0;
        default:
            return std::nullopt;
    }
}

std::optional<DeviceCommand> commandOfSubCode(std::uint8_t subCode) {
    switch (subCode) {
        case 0:
            return DeviceCommand::LockEeprom;
        case 1:
            return DeviceCommand::UnlockEeprom;
        case 2:
            return DeviceCommand::EepromToRam;
        case 3:
            return DeviceCommand::IdAbcToEeprom;
        case 4:
            return DeviceCommand::Restart;
        case 252:
            return DeviceCommand::TransparentOn;
        case 253:
            return DeviceCommand::TransparentOff;
        case 254:
            return DeviceCommand::PowerOn;
        case 255:
            return DeviceCommand::PowerOff;
        default:
            return std::nullopt;
    }
}

// Lock and unlock carry one confirmation byte, the two copy commands one zero byte, and the text
// commands their text with no terminator; every other command carries nothing.
Bytes commandData(DeviceCommand command, const Confirmations& c) {
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    switch (command) {
        case DeviceCommand::LockEeprom:
            return {c.lockEeprom};
        case DeviceCommand::UnlockEeprom:
            return {c.unlockEeprom};
        case DeviceCommand::EepromToRam:
        case DeviceCommand::IdAbcToEeprom:
            return {0};
        case DeviceCommand::Restart:
            return text(c.restart);
        case DeviceCommand::TransparentOn:
            return text(c.transparent);
        case DeviceCommand::PowerOn:
            return text(c.powerOn);
        default:
            return {};
    }
}

Bytes readReply(std::uint8_t slave, std::uint8_t function, std::span<const std::uint8_t> data) {
    Bytes reply{slave, function, static_cast<std::uint8_t>(data.size())};
    reply.insert(reply.end(), data.begin(), data.end());
    return withCrc(std::move(reply));
}

Bytes acknowledgement(std::uint8_t slave, std::uint8_t function) {
    return withCrc({slave, function});
}

Bytes exception(std::uint8_t slave, std::uint8_t function, std::uint8_t code) {
    return withCrc({slave, static_cast<std::uint8_t>(function | 0x80), code});
}

}  // namespace emu::modbus
