#pragma once

#include "DeviceProfile.h"
#include "DeviceState.h"
#include "FaultQueue.h"
#include "FrameLog.h"
#include "LineResponder.h"
#include "ModbusDeviceFrames.h"

namespace emu {

// The device side of the Modbus variant: takes one request (its end known
// from its function, or for function 6 from the CRC), carries it out when it
// is addressed to the device (254, or the device's own bus address; 0 is
// carried out without a reply) and answers it. Each request takes the next
// fault from the queue. A request with a wrong CRC goes unanswered; EEPROM
// writes while locked and commands with a wrong confirmation are answered
// with an exception.
class ModbusResponder : public LineResponder {
public:
    ModbusResponder(DeviceState& state, const DeviceProfile& profile, FaultQueue& faults,
                    FrameLog& log);

    std::optional<Transmission> receive(std::uint8_t byte) override;
    bool inFrame() const override { return !m_frame.empty(); }
    void lineQuiet() override;

private:
    std::optional<Transmission> request(const modbus::Bytes& frame);
    modbus::Bytes carryOut(const modbus::Bytes& frame, std::string& note);
    std::optional<Transmission> disturb(modbus::Bytes reply, const modbus::Bytes& frame,
                                        const Fault& fault, std::string note);

    DeviceState& m_state;
    const DeviceProfile& m_profile;
    FaultQueue& m_faults;
    FrameLog& m_log;
    modbus::Bytes m_frame;
};

}  // namespace emu
