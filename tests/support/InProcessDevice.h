#pragma once

#include <memory>

#include "DeviceMemory.h"
#include "DeviceState.h"
#include "FaultQueue.h"
#include "LineResponder.h"

namespace emu {

// The emulated device without a line of its own: the same memory and the same
// protocol responder as the emulator behind a pseudo-terminal, driven by a
// port inside the test process. Single-threaded.
class InProcessDevice : public DeviceMemory {
public:
    // Throws std::invalid_argument for a protocol it does not speak.
    explicit InProcessDevice(DeviceProfile profile = {});
    InProcessDevice(const InProcessDevice&) = delete;
    InProcessDevice& operator=(const InProcessDevice&) = delete;

    // The device side of the line: takes the bytes the PC sends.
    LineResponder& responder() { return *m_responder; }
    DeviceState& state() { return m_state; }
    FaultQueue& faults() { return m_faults; }

    DeviceProfile profile() const override { return m_profile; }
    // The same unit answering from now on as the profile says (another
    // protocol, other guard bytes): its memory and lock state stay. The
    // responder is a new one: a port that holds the old one must take it.
    void setProfile(const DeviceProfile& profile);
    void setBusAddress(int busAddress) override { m_profile.busAddress = busAddress; }
    std::uint8_t ram(int address) const override { return m_state.ram(address); }
    std::vector<std::uint8_t> ram(int address, int count) const override;
    void setRam(int address, const std::vector<std::uint8_t>& data) override;
    std::uint8_t eeprom(int address) const override { return m_state.eeprom(address); }
    std::vector<std::uint8_t> eeprom(int address, int count) const override;
    void setEeprom(int address, const std::vector<std::uint8_t>& data) override;
    bool eepromLocked() const override { return m_state.eepromLocked(); }
    void setEepromLocked(bool locked) override { m_state.setEepromLocked(locked); }
    int commandCount(DeviceCommand command) const override;
    void injectFault(const Fault& fault, int exchanges = 1) override;
    void clearFaults() override { m_faults.clear(); }
    std::size_t pendingFaults() const override;
    FrameLog& frameLog() override { return m_log; }
    const FrameLog& frameLog() const override { return m_log; }

private:
    DeviceProfile m_profile;
    DeviceState m_state;
    FaultQueue m_faults;
    FrameLog m_log;
    std::unique_ptr<LineResponder> m_responder;
};

// The responder of the profile's protocol over the given device parts; the
// emulator's line thread and the in-process device both use it.
std::unique_ptr<LineResponder> makeResponder(DeviceState& state, const DeviceProfile& profile,
                                             FaultQueue& faults, FrameLog& log);

}  // namespace emu
