/*
 * Builds a device from a profile: DeviceState sized by the profile's EEPROM size, its part set,
 * and a protocol responder that makeResponder wires to this object's own state, profile, fault
 * queue and frame log. Memory, command-count and fault calls forward to DeviceState and
 * FaultQueue.
 */
#include "InProcessDevice.h"

#include <stdexcept>

#include "ModbusResponder.h"
#include "VoBusResponder.h"

namespace emu {

std::unique_ptr<LineResponder> makeResponder(DeviceState& state, const DeviceProfile& profile,
                                             FaultQueue& faults, FrameLog& log) {
    switch (profile.protocol) {
        case Protocol::VoBus:
            return std::make_unique<VoBusResponder>(state, profile, faults, log);
        case Protocol::Modbus:
            return std::make_unique<ModbusResponder>(state, profile, faults, log);
    }
    // Reached only for a protocol value outside both enumerators, since the switch has no default.
    throw std::invalid_argument("unknown protocol");
}

InProcessDevice::InProcessDevice(DeviceProfile profile)
    : m_profile(profile), m_state(profile.eepromSize) {
    m_state.setPart(profile.part);
    // Passes the member m_profile, which outlives the constructor, rather than the by-value
    // parameter.
    m_responder = makeResponder(m_state, m_profile, m_faults, m_log);
}

void InProcessDevice::setProfile(const DeviceProfile& profile) {
    m_profile = profile;
    // The previous responder is destroyed here; m_state, m_faults and m_log are untouched.
    m_responder = makeResponder(m_state, m_profile, m_faults, m_log);
}

std::vector<std::uint8_t> InProcessDevice::ram(int address, int count) const {
    return m_state.readRam(address, count);
}

void InProcessDevice::setRam(int address, const std::vector<std::uint8_t>& data) {
    m_state.writeRam(address, data);
}

std::vector<std::uint8_t> InProcessDevice::eeprom(int address, int count) const {
    return m_state.readEeprom(address, count);
}

void InProcessDevice::setEeprom(int address, const std::vector<std::uint8_t>& data) {
    m_state.writeEeprom(address, data);
}

int InProcessDevice::commandCount(DeviceCommand command) const {
    return m_state.commandCount(command);
}

void InProcessDevice::injectFault(const Fault& fault, int exchanges) {
    m_faults.push(fault, exchanges);
}

std::size_t InProcessDevice::pendingFaults() const {
    // Two pending exchanges plus one pending verify mismatch count as 3.
    return m_faults.pendingExchanges() +
           static_cast<std::size_t>(m_faults.pendingVerifyMismatches());
}

}  // namespace emu
