#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "DeviceCommand.h"

namespace emu {

// Everything a device remembers: RAM, EEPROM, Modbus registers, the EEPROM
// lock and the commands it has carried out. Protocol-independent, so every
// protocol the emulator speaks stores into the same device. Not thread-safe:
// the emulator guards it.
class DeviceState {
public:
    static constexpr int kRamSize = 65536;
    static constexpr int kRegisterCount = 65536;
    static constexpr int kMaxEepromSize = 65536;

    // RAM and EEPROM addresses copied by EEPROMtoRAM and RAMtoEEPROM.
    struct MirrorWindow {
        int ramAddress = 0;
        int eepromAddress = 0;
        int length = 0;
    };

    // An erased EEPROM (every byte 0xFF) that holds its size code, locked.
    explicit DeviceState(int eepromSize = 8192);

    // RAM addresses wrap at 64 KiB.
    std::uint8_t ram(int address) const;
    std::vector<std::uint8_t> readRam(int address, int count) const;
    void writeRam(int address, std::span<const std::uint8_t> data);

    std::uint8_t part() const;
    void setPart(std::uint8_t part);

    // EEPROM addresses fold modulo the size, as the device decodes fewer
    // address lines than the frame carries.
    int eepromSize() const { return static_cast<int>(m_eeprom.size()); }
    // Erases the EEPROM (1 to 64 KiB) and writes the size code where the device keeps it.
    void setEepromSize(int size);
    int foldEeprom(int address) const;
    std::uint8_t eeprom(int address) const;
    std::vector<std::uint8_t> readEeprom(int address, int count) const;
    // Stores regardless of the lock: the test's back door.
    void writeEeprom(int address, std::span<const std::uint8_t> data);
    // Stores as the device's firmware does: refused while the EEPROM is locked.
    bool storeEeprom(int address, std::span<const std::uint8_t> data);

    bool eepromLocked() const { return m_locked; }
    void setEepromLocked(bool locked) { m_locked = locked; }

    // Bits of a RAM or EEPROM cell that a register carries: the cell's bits
    // under `mask` (0: all of them), moved down to bit 0 and then up to `shift`.
    struct RegisterPart {
        bool eeprom = false;
        int address = 0;
        int bytes = 1;
        bool highByteFirst = true;
        std::uint32_t mask = 0;
        int shift = 0;
    };
    enum class RegisterKind { Input, Holding };

    // A register the unit serves from its cells rather than keeps apart: read,
    // it is composed of its parts as they are now; written (the holding
    // registers over the line, either kind by the back door), its bits go
    // into the cells, so the unit holds one value whichever protocol asks.
    void deriveRegister(RegisterKind kind, int number, std::vector<RegisterPart> parts);

    std::uint16_t holdingRegister(int number) const;
    void setHoldingRegister(int number, std::uint16_t value);
    std::uint16_t inputRegister(int number) const;
    void setInputRegister(int number, std::uint16_t value);

    // The firmware watches a RAM cell (`cell` names it as a register part does,
    // without the shift) and acts on what lands there: after every write that
    // reaches the cell, whoever wrote it, the reaction turns the cell's value
    // into the value the unit leaves, so the next exchange finds it done.
    using CellReaction = std::function<std::uint32_t(std::uint32_t)>;
    void watchRam(RegisterPart cell, CellReaction reaction);

    void setMirrorWindow(MirrorWindow window) { m_mirror = window; }
    // Carries out a command whose frame the protocol has already accepted.
    void execute(DeviceCommand command);
    int commandCount(DeviceCommand command) const;

private:
    std::uint32_t cellValue(const RegisterPart& part) const;
    std::uint16_t compose(const std::vector<RegisterPart>& parts) const;
    void decompose(const std::vector<RegisterPart>& parts, std::uint16_t value);
    void react(int address, int count);

    std::vector<std::uint8_t> m_ram;
    std::vector<std::uint8_t> m_eeprom;
    std::vector<std::uint16_t> m_holding;
    std::vector<std::uint16_t> m_input;
    std::map<int, std::vector<RegisterPart>> m_derivedHolding;
    std::map<int, std::vector<RegisterPart>> m_derivedInput;
    std::vector<std::pair<RegisterPart, CellReaction>> m_watched;
    bool m_reacting = false;
    bool m_locked = true;
    MirrorWindow m_mirror;
    std::array<int, kDeviceCommandCount> m_commandCounts{};
};

}  // namespace emu
