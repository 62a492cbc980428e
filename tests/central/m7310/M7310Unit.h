#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>

#include "DeviceEmulator.h"
#include "DeviceOnCom.h"
#include "common/Clock.h"
#include "memlink/link/ISensMem.h"

// The line's real clock with the protocol's pauses skipped (time-outs stay
// real, so a silent unit cannot hang a test), telling the test about each
// pause, so a test can change what the unit holds between two reads that a
// pause separates.
class UnitClock : public emu::LineClock {
public:
    UnitClock() : LineClock(Pauses::Skipped) {}
    void sleepMs(int ms) override {
        LineClock::sleepMs(ms);
        if (onSleep) onSleep(ms);
    }
    std::function<void(int ms)> onSleep;
};

// An M7310 central unit (part byte 0x9A) on the far side of a pseudo-terminal
// as COM1, speaking the own protocol or Modbus, with an 8192-byte EEPROM whose
// blocks sit where a central unit keeps them, and a connection object on it.
// Cells are set and read by register-map key, so a test states what the unit
// holds in the terms the window uses. Pauses pass at once.
class M7310Unit {
public:
    static constexpr uint8_t kPart = 0x9A;
    static constexpr int kEepromSize = 8192;

    explicit M7310Unit(emu::Protocol protocol = emu::Protocol::VoBus);
    ~M7310Unit();
    M7310Unit(const M7310Unit&) = delete;
    M7310Unit& operator=(const M7310Unit&) = delete;

    emu::DeviceEmulator& device() { return *m_device; }
    memlink::ISensMem& sens() { return *m_sens; }
    UnitClock& clock() { return m_clock; }

    // The cell of key as the unit holds it (RAM, EEPROM, input or holding
    // register), its bits under the cell's mask moved down; and stored so.
    int32_t cell(const QString& key);
    void setCell(const QString& key, int32_t value);

    // Frames the unit received that wrote to it.
    int writesReceived() const;

    // An EEPROM word, high byte first.
    int eepromWord(int address);
    void setEepromWord(int address, int value);

    // Where the unit keeps its ABC block, and the pointer to it.
    static constexpr int kAbcPointer = 7868;
    static constexpr int kAbcBase = 7680;
    // The ABC block at kAbcBase, its pointer given in the processor's map
    // (0xFE00), with a period of 96 ticks of 900 two-second units: a
    // calibration every two days.
    void setAbcEveryTwoDays();
    // The logger recording CO2 (5) and TEMP 1 (4), other bits set in both
    // cells, at interval code 5 (3 s) with 0x2C in the timer cell's low byte.
    void setLoggingCo2AndTemp1();

private:
    struct Location;
    Location locate(const QString& key);
    // The cell's bytes (or register) composed, without its mask.
    int32_t whole(const Location& at);

    QTemporaryDir m_settings;
    UnitClock m_clock;
    ScopedClock m_scopedClock;
    std::unique_ptr<emu::DeviceEmulator> m_device;
    std::unique_ptr<memlink::ISensMem> m_sens;
};
