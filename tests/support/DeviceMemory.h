#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DeviceCommand.h"
#include "DeviceProfile.h"
#include "Fault.h"
#include "FrameLog.h"

namespace emu {

// What a test sees of an emulated device whichever line it sits on: its
// memory (a back door that bypasses the lock), the commands it ran, the
// faults still queued and the frames it received and sent.
class DeviceMemory {
public:
    virtual ~DeviceMemory() = default;

    virtual DeviceProfile profile() const = 0;
    // The station address it answers to from now on (-1: point to point).
    virtual void setBusAddress(int busAddress) = 0;

    virtual std::uint8_t ram(int address) const = 0;
    virtual std::vector<std::uint8_t> ram(int address, int count) const = 0;
    virtual void setRam(int address, const std::vector<std::uint8_t>& data) = 0;
    virtual std::uint8_t eeprom(int address) const = 0;
    virtual std::vector<std::uint8_t> eeprom(int address, int count) const = 0;
    virtual void setEeprom(int address, const std::vector<std::uint8_t>& data) = 0;
    virtual bool eepromLocked() const = 0;
    virtual void setEepromLocked(bool locked) = 0;
    virtual int commandCount(DeviceCommand command) const = 0;

    // The next `exchanges` exchanges each get the fault (VerifyMismatch: the
    // next `exchanges` EEPROM writes). Faults queue in the order given.
    virtual void injectFault(const Fault& fault, int exchanges = 1) = 0;
    virtual void clearFaults() = 0;
    virtual std::size_t pendingFaults() const = 0;

    virtual FrameLog& frameLog() = 0;
    virtual const FrameLog& frameLog() const = 0;
};

}  // namespace emu
