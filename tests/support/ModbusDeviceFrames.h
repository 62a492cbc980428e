#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "DeviceCommand.h"
#include "LineSettings.h"

// Frames of the Modbus variant as the device sees them: RTU framing (slave,
// function, payload, CRC-16 low byte first) with the device's own byte-access
// functions beside the standard register functions 3, 4 and 6.
namespace emu::modbus {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kPointToPointSlave = 254;
inline constexpr std::uint8_t kBroadcast = 0;

// A central unit serves its first 32 holding and 32 input registers; a
// request that reaches past them is refused with exception 2.
inline constexpr int kRegisters = 32;
// The most registers one read may ask for.
inline constexpr int kMaxReadRegisters = 125;
// The longest frame RTU framing allows.
inline constexpr std::size_t kMaxFrame = 256;

// Exception codes.
inline constexpr std::uint8_t kIllegalFunction = 1;
inline constexpr std::uint8_t kIllegalAddress = 2;
inline constexpr std::uint8_t kIllegalValue = 3;

enum Function : std::uint8_t {
    ReadHolding = 0x03,
    ReadInput = 0x04,
    WriteRegister = 0x06,
    WriteRam = 0x41,
    WriteEeprom = 0x43,
    ReadRam = 0x44,
    ReadFlash = 0x45,
    ReadEeprom = 0x46,
    Command = 0x47,
};

// What the guarded commands must carry in their data field.
struct Confirmations {
    std::uint8_t lockEeprom = 0xA5;
    std::uint8_t unlockEeprom = 0x3C;
    std::string restart = "RESTART";
    std::string transparent = "TRANSPARENT";
    std::string powerOn = "POWERON";
    bool operator==(const Confirmations&) const = default;
};

std::uint16_t crc(std::span<const std::uint8_t> bytes);
Bytes withCrc(Bytes frame);
// The last two bytes are the CRC of the ones before them.
bool crcOk(std::span<const std::uint8_t> frame);

// The silence that ends a frame: three and a half character times at the
// line's settings, and a fixed 1.75 ms above 19200 baud.
std::chrono::microseconds frameGap(const LineSettings& line);

// Whether the device has the function, standard or its own.
bool knownFunction(std::uint8_t function);

// Whether the bytes so far are a whole request: its length once it is known
// and complete, 0 while more bytes must come, none when no request of this
// device starts so. Function 6 carries 2 to 16 data bytes without a count,
// so its end is where the CRC first fits.
std::optional<std::size_t> requestComplete(std::span<const std::uint8_t> frame);

// The command of a sub-code of function 0x47.
std::optional<DeviceCommand> commandOfSubCode(std::uint8_t subCode);
// The data the command must carry.
Bytes commandData(DeviceCommand command, const Confirmations& confirmations);

// Replies.
Bytes readReply(std::uint8_t slave, std::uint8_t function, std::span<const std::uint8_t> data);
Bytes acknowledgement(std::uint8_t slave, std::uint8_t function);
Bytes exception(std::uint8_t slave, std::uint8_t function, std::uint8_t code);

}  // namespace emu::modbus
