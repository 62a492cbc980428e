#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "DeviceCommand.h"

// Frames of the own serial protocol, built and judged without any port, so
// the device emulator and the tests share one definition of every byte.
namespace emu::vobus {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kReady = 0xDF;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kAckAlternative = 0x86;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kPointToPointSelect = 0xFE;
inline constexpr std::uint8_t kFirstStationSelect = 0xE0;
inline constexpr int kLastStationAddress = 29;
inline constexpr int kMaxReadCount = 6;
inline constexpr int kMaxWriteCount = 4;
// RAM below this address travels in the short form on every platform.
inline constexpr int kShortRamLimit = 512;

// Long: EEPROM addresses and RAM from 512 up travel as two bytes (platforms 7
// and 8). Short: EEPROM as a word address, RAM as nine bits (5, 6, 61).
enum class AddressLayout { Short, Long };
enum class CommandSet { Variant1 = 1, Variant2 = 2 };
enum class Memory { Ram, Eeprom };

// The argument bytes that guard the storing commands of the second command set.
struct GuardBytes {
    std::uint8_t ramToEeprom = 0x5A;
    std::uint8_t lockEeprom = 0xA5;
    std::uint8_t unlockEeprom = 0x3C;
    bool operator==(const GuardBytes&) const = default;
};

struct ReadRequest {
    Memory memory = Memory::Ram;
    int address = 0;  // byte address as the device takes it
    int count = 0;
    bool operator==(const ReadRequest&) const = default;
};

struct WriteRequest {
    Memory memory = Memory::Ram;
    int address = 0;
    Bytes data;
    bool operator==(const WriteRequest&) const = default;
};

// A command as received: the argument is judged by the device (guard bytes).
struct CommandRequest {
    DeviceCommand command = DeviceCommand::EepromToRam;
    std::uint8_t argument = 0;
    bool operator==(const CommandRequest&) const = default;
};

using Request = std::variant<ReadRequest, WriteRequest, CommandRequest>;

enum class RequestVerdict { Accepted, BadChecksum, NotARequest };

struct ParsedRequest {
    RequestVerdict verdict = RequestVerdict::NotARequest;
    Request request;
};

// Low byte of the sum of all bytes.
std::uint8_t checksum(std::span<const std::uint8_t> bytes);

// The select byte that addresses busAddress (-1: the one device on the line).
std::optional<std::uint8_t> selectByte(int busAddress);

// Whether a device at busAddress answers this select byte. The point-to-point
// select is answered whatever the address: a PC that talks to "the device on
// the line" reaches a network device plugged in on its own, as a Modbus
// device answers slave address 254.
bool answersSelect(std::uint8_t byte, int busAddress, bool answersPointToPoint = true);

// Requests as the PC sends them. On the long layout RAM below 512 still takes
// the short form; on the short layout address bits above 8 are not sent and
// EEPROM addresses become word addresses (odd addresses round down).
Bytes readRequest(Memory memory, int address, int count, AddressLayout layout);
Bytes writeRequest(Memory memory, int address, std::span<const std::uint8_t> data,
                   AddressLayout layout);
// Empty when the command set has no frame for the command.
std::optional<Bytes> commandRequest(DeviceCommand command, CommandSet set,
                                    const GuardBytes& guards = {});

// The command a command set's operation byte stands for.
std::optional<DeviceCommand> commandOfOperation(std::uint8_t operation, CommandSet set);
// The argument byte a command must carry, empty when the set has no frame for it.
std::optional<std::uint8_t> commandArgument(DeviceCommand command, CommandSet set,
                                            const GuardBytes& guards = {});

// Device side: the full length of the request that starts with this byte,
// empty when no request starts with it.
std::optional<std::size_t> requestLength(std::uint8_t opener, AddressLayout layout, CommandSet set);
ParsedRequest parseRequest(std::span<const std::uint8_t> frame, AddressLayout layout,
                           CommandSet set);

// Acknowledge byte, the data, checksum over both.
Bytes readReply(std::span<const std::uint8_t> data);

}  // namespace emu::vobus
