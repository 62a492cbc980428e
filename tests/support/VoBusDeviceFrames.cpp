#include "VoBusDeviceFrames.h"

#include <array>
#include <numeric>

namespace emu::vobus {

namespace {

// The argument of a command frame: a fixed byte, or the guard of its command.
enum class Argument { Zero, One, Guard };

struct CommandFrame {
    std::uint8_t operation;
    Argument argument;
};

struct CommandRow {
    DeviceCommand command;
    std::optional<CommandFrame> variant1;
    std::optional<CommandFrame> variant2;
};

// clang-format off
constexpr std::array kCommandTable{
    CommandRow{DeviceCommand::EepromToRam,   CommandFrame{0x20, Argument::Zero}, CommandFrame{0x91, Argument::Zero}},
    CommandRow{DeviceCommand::RamToEeprom,   CommandFrame{0xA1, Argument::Zero}, CommandFrame{0x99, Argument::Guard}},
    CommandRow{DeviceCommand::LockEeprom,    CommandFrame{0x10, Argument::Zero}, CommandFrame{0xA9, Argument::Guard}},
    CommandRow{DeviceCommand::UnlockEeprom,  CommandFrame{0x90, Argument::Zero}, CommandFrame{0xB1, Argument::Guard}},
    CommandRow{DeviceCommand::IdAbcToEeprom, std::nullopt,                       CommandFrame{0xA1, Argument::Zero}},
    CommandRow{DeviceCommand::TwaReset,      std::nullopt,                       CommandFrame{0xB9, Argument::One}},
};
// clang-format on

// Opener bases; the low bits carry the byte count.
constexpr std::uint8_t kReadShort = 0x80;
constexpr std::uint8_t kReadRamLong = 0xC8;
constexpr std::uint8_t kReadEeprom = 0x88;
constexpr std::uint8_t kWriteShort = 0x00;
constexpr std::uint8_t kWriteRamLong = 0x48;
constexpr std::uint8_t kWriteEeprom = 0x08;
constexpr std::uint8_t kRamBit8 = 0x40;

const std::optional<CommandFrame>& frameOf(const CommandRow& row, CommandSet set) {
    return set == CommandSet::Variant1 ? row.variant1 : row.variant2;
}

std::uint8_t guardOf(DeviceCommand command, const GuardBytes& guards) {
    switch (command) {
        case DeviceCommand::RamToEeprom:
            return guards.ramToEeprom;
        case DeviceCommand::LockEeprom:
            return guards.lockEeprom;
        case DeviceCommand::UnlockEeprom:
            return guards.unlockEeprom;
        default:
            return 0;
    }
}

std::uint8_t hi(int value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
std::uint8_t lo(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

bool inRange(std::uint8_t opener, std::uint8_t base, int maxCount) {
    return opener > base && opener <= base + maxCount;
}

// What a request opener announces, apart from the address bytes.
struct Opener {
    bool read;
    Memory memory;
    bool longAddress;
    int ramBit8;
    int count;
};

std::optional<Opener> decodeOpener(std::uint8_t b, AddressLayout layout) {
    const bool longLayout = layout == AddressLayout::Long;
    if (inRange(b, kReadShort, kMaxReadCount))
        return Opener{true, Memory::Ram, false, 0, b - kReadShort};
    if (inRange(b, kReadShort | kRamBit8, kMaxReadCount))
        return Opener{true, Memory::Ram, false, 1, b - (kReadShort | kRamBit8)};
    if (longLayout && inRange(b, kReadRamLong, kMaxReadCount))
        return Opener{true, Memory::Ram, true, 0, b - kReadRamLong};
    if (inRange(b, kReadEeprom, kMaxReadCount))
        return Opener{true, Memory::Eeprom, longLayout, 0, b - kReadEeprom};
    if (inRange(b, kWriteShort, kMaxWriteCount))
        return Opener{false, Memory::Ram, false, 0, b - kWriteShort};
    if (inRange(b, kWriteShort | kRamBit8, kMaxWriteCount))
        return Opener{false, Memory::Ram, false, 1, b - (kWriteShort | kRamBit8)};
    if (longLayout && inRange(b, kWriteRamLong, kMaxWriteCount))
        return Opener{false, Memory::Ram, true, 0, b - kWriteRamLong};
    if (inRange(b, kWriteEeprom, kMaxWriteCount))
        return Opener{false, Memory::Eeprom, longLayout, 0, b - kWriteEeprom};
    return std::nullopt;
}

std::size_t headerLength(const Opener& o) {
    return o.longAddress ? 3 : 2;
}

std::size_t frameLength(const Opener& o) {
    return headerLength(o) + (o.read ? 0 : static_cast<std::size_t>(o.count)) + 1;
}

// Opener and address bytes of a read or write request.
Bytes header(bool read, Memory memory, int address, int count, AddressLayout layout) {
    const auto n = static_cast<std::uint8_t>(count);
    if (memory == Memory::Eeprom) {
        const std::uint8_t opener = (read ? kReadEeprom : kWriteEeprom) + n;
        if (layout == AddressLayout::Long) return {opener, hi(address), lo(address)};
        return {opener, lo(address / 2)};
    }
    if (layout == AddressLayout::Long && address >= kShortRamLimit) {
        const std::uint8_t opener = (read ? kReadRamLong : kWriteRamLong) + n;
        return {opener, hi(address), lo(address)};
    }
    const std::uint8_t bit8 = (address & 0x100) ? kRamBit8 : 0;
    const std::uint8_t opener = (read ? kReadShort : kWriteShort) + bit8 + n;
    return {opener, lo(address)};
}

Bytes withChecksum(Bytes frame) {
    frame.push_back(checksum(frame));
    return frame;
}

}  // namespace

std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u) & 0xFF);
}

std::optional<std::uint8_t> selectByte(int busAddress) {
    if (busAddress == -1) return kPointToPointSelect;
    if (busAddress < 0 || busAddress > kLastStationAddress) return std::nullopt;
    return static_cast<std::uint8_t>(kFirstStationSelect + busAddress);
}

bool answersSelect(std::uint8_t byte, int busAddress, bool answersPointToPoint) {
    if (byte == kPointToPointSelect) return busAddress == -1 || answersPointToPoint;
    const auto own = selectByte(busAddress);
    return own && *own == byte;
}

Bytes readRequest(Memory memory, int address, int count, AddressLayout layout) {
    return withChecksum(header(true, memory, address, count, layout));
}

Bytes writeRequest(Memory memory, int address, std::span<const std::uint8_t> data,
                   AddressLayout layout) {
    Bytes frame = header(false, memory, address, static_cast<int>(data.size()), layout);
    frame.insert(frame.end(), data.begin(), data.end());
    return withChecksum(std::move(frame));
}

std::optional<DeviceCommand> commandOfOperation(std::uint8_t operation, CommandSet set) {
    for (const CommandRow& row : kCommandTable) {
        const auto& frame = frameOf(row, set);
        if (frame && frame->operation == operation) return row.command;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> commandArgument(DeviceCommand command, CommandSet set,
                                            const GuardBytes& guards) {
    for (const CommandRow& row : kCommandTable) {
        if (row.command != command) continue;
        const auto& frame = frameOf(row, set);
        if (!frame) return std::nullopt;
        switch (frame->argument) {
            case Argument::Zero:
                return 0x00;
            case Argument::One:
                return 0x01;
            case Argument::Guard:
                return guardOf(command, guards);
        }
    }
    return std::nullopt;
}

std::optional<Bytes> commandRequest(DeviceCommand command, CommandSet set,
                                    const GuardBytes& guards) {
    for (const CommandRow& row : kCommandTable) {
        if (row.command != command) continue;
        const auto& frame = frameOf(row, set);
        const auto argument = commandArgument(command, set, guards);
        if (!frame || !argument) return std::nullopt;
        return withChecksum({frame->operation, *argument});
    }
    return std::nullopt;
}

std::optional<std::size_t> requestLength(std::uint8_t opener, AddressLayout layout,
                                         CommandSet set) {
    if (commandOfOperation(opener, set)) return 3;
    if (const auto o = decodeOpener(opener, layout)) return frameLength(*o);
    return std::nullopt;
}

ParsedRequest parseRequest(std::span<const std::uint8_t> frame, AddressLayout layout,
                           CommandSet set) {
    ParsedRequest result;
    if (frame.empty() || requestLength(frame[0], layout, set) != frame.size()) return result;
    const auto body = frame.first(frame.size() - 1);
    result.verdict =
        checksum(body) == frame.back() ? RequestVerdict::Accepted : RequestVerdict::BadChecksum;
    if (const auto command = commandOfOperation(frame[0], set)) {
        result.request = CommandRequest{*command, frame[1]};
        return result;
    }
    const Opener o = *decodeOpener(frame[0], layout);
    int address = 0;
    if (o.longAddress)
        address = frame[1] << 8 | frame[2];
    else if (o.memory == Memory::Eeprom)
        address = frame[1] * 2;
    else
        address = o.ramBit8 << 8 | frame[1];
    if (o.read) {
        result.request = ReadRequest{o.memory, address, o.count};
    } else {
        const auto data = frame.subspan(headerLength(o), static_cast<std::size_t>(o.count));
        result.request = WriteRequest{o.memory, address, Bytes(data.begin(), data.end())};
    }
    return result;
}

Bytes readReply(std::span<const std::uint8_t> data) {
    Bytes reply{kAck};
    reply.insert(reply.end(), data.begin(), data.end());
    return withChecksum(std::move(reply));
}

}  // namespace emu::vobus
