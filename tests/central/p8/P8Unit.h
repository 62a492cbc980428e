#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "DeviceMemory.h"
#include "DeviceOnCom.h"
#include "memlink/link/ISensMem.h"

// A platform-8 central unit (part byte 0xA8, 8192-byte EEPROM with its
// blocks where a central unit keeps them) as COM1 of the older device link,
// speaking the own protocol or Modbus. On a pseudo-terminal it is also COM1
// of the program's own protocol. On virtual time it sits behind an
// in-process port, for waits of seconds. Cells are set and read by
// register-map key, so a test states what the unit holds in the window's
// terms.
class P8Unit {
public:
    enum class Line { PseudoTerminal, VirtualTime };
    static constexpr uint8_t kPart = 0xA8;
    static constexpr int kEepromSize = 8192;

    explicit P8Unit(emu::Protocol protocol = emu::Protocol::VoBus, Line line = Line::PseudoTerminal,
                    int busAddress = -1);
    ~P8Unit();
    P8Unit(const P8Unit&) = delete;
    P8Unit& operator=(const P8Unit&) = delete;

    emu::DeviceMemory& device();
    // Null on a pseudo-terminal.
    VirtualClock* virtualClock();
    // The emulator and the line's clock on a pseudo-terminal (null on
    // virtual time), to unplug the unit at a chosen moment.
    emu::DeviceEmulator* emulator() { return m_pty ? &m_pty->device() : nullptr; }
    emu::LineClock* lineClock() { return m_pty ? &m_pty->clock() : nullptr; }

    // The cell of a RAM or EEPROM key as the unit holds it, its bits under
    // the cell's mask moved down; and stored so.
    int32_t cell(const QString& key);
    void setCell(const QString& key, int32_t value);
    // Where a key's bytes are in the unit (EEPROM or RAM address).
    int address(const QString& key);

    std::vector<uint8_t> eeprom() { return device().eeprom(0, kEepromSize); }
    // Frames of the own protocol's command kind the unit took.
    int commands(emu::DeviceCommand command) { return device().commandCount(command); }

private:
    struct Location;
    Location locate(const QString& key);
    int32_t whole(const Location& at);

    QTemporaryDir m_settings;
    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> m_pty;
    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> m_virtual;
    // Reads the register map's addresses; never talks to the unit.
    std::unique_ptr<memlink2::ISensMem> m_map;
};
