/*
 * Stores a device's RAM, EEPROM, registers, lock and command counts. Derived registers read and
 * write RAM or EEPROM bits described by RegisterPart, through cellValue, compose and decompose.
 * Every RAM write goes through writeRam, which calls react so watched cells get their reaction;
 * the reaction writes back along the same path, and m_reacting stops it from triggering itself.
 */
#include "DeviceState.h"

#include <stdexcept>

#include "DeviceIdentity.h"

namespace emu {

namespace {

int wrapRam(int address) {
    // kRamSize is a power of two, so masking wraps any int, negatives included: -1 becomes 65535.
    return address & (DeviceState::kRamSize - 1);
}
int wrapRegister(int number) {
    return number & (DeviceState::kRegisterCount - 1);
}
std::uint32_t lowestBit(std::uint32_t mask) {
    // Isolates the lowest set bit: mask 0x30 gives 0x10; dividing by it moves the masked bits down
    // to bit 0.
    return mask & (~mask + 1);
}

}  // namespace

DeviceState::DeviceState(int eepromSize)
    : m_ram(kRamSize, 0), m_holding(kRegisterCount, 0), m_input(kRegisterCount, 0) {
    // Throws std::invalid_argument for a size outside 1 to 64 KiB; the lock starts set through its
    // member default.
    setEepromSize(eepromSize);
}

std::uint8_t DeviceState::ram(int address) const {
    return m_ram[wrapRam(address)];
}

std::vector<std::uint8_t> DeviceState::readRam(int address, int count) const {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < count; ++i) data.push_back(ram(address + i));
    return data;
}

void DeviceState::writeRam(int address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i)
        m_ram[wrapRam(address + static_cast<int>(i))] = data[i];
    react(address, static_cast<int>(data.size()));
}

void DeviceState::watchRam(RegisterPart cell, CellReaction reaction) {
    // Forced whatever the caller passed: watched cells are RAM only and carry no shift.
    cell.eeprom = false;
    cell.shift = 0;
    m_watched.emplace_back(cell, std::move(reaction));
}

void DeviceState::react(int address, int count) {
    // What the reaction stores is the firmware's own doing, not a new write to act on.
    if (m_reacting) return;
    m_reacting = true;
    for (const auto& [cell, reaction] : m_watched) {
        bool reached = false;
        // The write reaches the cell if any of its wrapped addresses falls within the cell's
        // bytes.
        for (int i = 0; i < count && !reached; ++i) {
            const int at = wrapRam(address + i);
            reached = at >= cell.address && at < cell.address + cell.bytes;
        }
        if (!reached) continue;
        std::uint32_t value = cellValue(cell);
        // As in compose, the masked bits are moved down to bit 0 before the reaction sees them.
        if (cell.mask != 0) value = (value & cell.mask) / lowestBit(cell.mask);
        const std::uint32_t left = reaction(value);
        // The write back goes through writeRam, whose react returns at once under the flag; the
        // value is cut to 16 bits and, with a mask, only the masked bits change.
        if (left != value) decompose({cell}, static_cast<std::uint16_t>(left));
    }
    m_reacting = false;
}

std::uint8_t DeviceState::part() const {
    return ram(kPartByteAddress);
}

void DeviceState::setPart(std::uint8_t part) {
    // Writes the array directly, so watched cells do not react to it.
    m_ram[kPartByteAddress] = part;
}

void DeviceState::setEepromSize(int size) {
    if (size < 1 || size > kMaxEepromSize)
        throw std::invalid_argument("EEPROM size must lie between 1 byte and 64 KiB");
    // Earlier content is erased to 0xFF; only a size of 1024 times a power of two gets a code,
    // e.g. 8192 puts 3 at 8169.
    m_eeprom.assign(static_cast<std::size_t>(size), 0xFF);
    if (const auto code = eepromSizeCode(size)) m_eeprom[eepromSizeCodeAddress(size)] = *code;
}

int DeviceState::foldEeprom(int address) const {
    const int size = eepromSize();
    // The second modulo brings negative addresses into range: with 8192 bytes, -1 folds to 8191.
    return ((address % size) + size) % size;
}

std::uint8_t DeviceState::eeprom(int address) const {
    return m_eeprom[foldEeprom(address)];
}

std::vector<std::uint8_t> DeviceState::readEeprom(int address, int count) const {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < count; ++i) data.push_back(eeprom(address + i));
    return data;
}

void DeviceState::writeEeprom(int address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i)
        m_eeprom[foldEeprom(address + static_cast<int>(i))] = data[i];
}

bool DeviceState::storeEeprom(int address, std::span<const std::uint8_t> data) {
    if (m_locked) return false;
    writeEeprom(address, data);
    return true;
}

void DeviceState::deriveRegister(RegisterKind kind, int number, std::vector<RegisterPart> parts) {
    auto& derived = kind == RegisterKind::Holding ? m_derivedHolding : m_derivedInput;
    // Numbers are wrapped, so 65536 and 0 name the same register; a second call replaces the
    // earlier parts.
    derived[wrapRegister(number)] = std::move(parts);
}

std::uint32_t DeviceState::cellValue(const RegisterPart& part) const {
    std::uint32_t value = 0;
    for (int i = 0; i < part.bytes; ++i) {
        // highByteFirst makes the first address the top byte: bytes 0x12, 0x34 read as 0x1234,
        // otherwise 0x3412.
        const int at = part.address + (part.highByteFirst ? i : part.bytes - 1 - i);
        value = value << 8 | (part.eeprom ? eeprom(at) : ram(at));
    }
    return value;
}

std::uint16_t DeviceState::compose(const std::vector<RegisterPart>& parts) const {
    std::uint32_t value = 0;
    for (const RegisterPart& part : parts) {
        std::uint32_t bits = cellValue(part);
        if (part.mask != 0) bits = (bits & part.mask) / lowestBit(part.mask);
        // Parts are ORed in; bits above 15 are dropped on return. Mask 0x30 on cell 0x25 gives 2,
        // which shift 4 turns into 0x20.
        value |= bits << part.shift;
    }
    return static_cast<std::uint16_t>(value);
}

void DeviceState::decompose(const std::vector<RegisterPart>& parts, std::uint16_t value) {
    for (const RegisterPart& part : parts) {
        std::uint32_t bits = static_cast<std::uint32_t>(value) >> part.shift;
        std::uint32_t cell = bits;
        if (part.mask != 0)
            cell = (cellValue(part) & ~part.mask) | ((bits * lowestBit(part.mask)) & part.mask);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(part.bytes));
        for (int i = 0; i < part.bytes; ++i) {
            const int shift = 8 * (part.highByteFirst ? part.bytes - 1 - i : i);
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(cell >> shift);
        }
        if (part.eeprom)
            writeEeprom(part.address, bytes);
        else
            writeRam(part.address, bytes);
    }
}

std::uint16_t DeviceState::holdingRegister(int number) const {
    const auto derived = m_derivedHolding.find(wrapRegister(number));
    if (derived != m_derivedHolding.end()) return compose(derived->second);
    return m_holding[wrapRegister(number)];
}

void DeviceState::setHoldingRegister(int number, std::uint16_t value) {
    const auto derived = m_derivedHolding.find(wrapRegister(number));
    if (derived != m_derivedHolding.end()) return decompose(derived->second, value);
    m_holding[wrapRegister(number)] = value;
}

std::uint16_t DeviceState::inputRegister(int number) const {
    const auto derived = m_derivedInput.find(wrapRegister(number));
    if (derived != m_derivedInput.end()) return compose(derived->second);
    return m_input[wrapRegister(number)];
}

void DeviceState::setInputRegister(int number, std::uint16_t value) {
    const auto derived = m_derivedInput.find(wrapRegister(number));
    if (derived != m_derivedInput.end()) return decompose(derived->second, value);
    m_input[wrapRegister(number)] = value;
}

void DeviceState::execute(DeviceCommand command) {
    // Every command is counted, including those that leave memory alone.
    ++m_commandCounts[static_cast<std::size_t>(command)];
    switch (command) {
        case DeviceCommand::EepromToRam:
            // Goes through writeRam, so watched cells inside the window react.
            writeRam(m_mirror.ramAddress, readEeprom(m_mirror.eepromAddress, m_mirror.length));
            break;
        case DeviceCommand::RamToEeprom:
            // The device's own store from RAM: platform-5 devices are told to
            // keep their RAM without ever being unlocked, so the lock does not apply.
            writeEeprom(m_mirror.eepromAddress, readRam(m_mirror.ramAddress, m_mirror.length));
            break;
        case DeviceCommand::LockEeprom:
            m_locked = true;
            break;
        case DeviceCommand::UnlockEeprom:
            m_locked = false;
            break;
        default:
            break;
    }
}

int DeviceState::commandCount(DeviceCommand command) const {
    return m_commandCounts[static_cast<std::size_t>(command)];
}

}  // namespace emu
