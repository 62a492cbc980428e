#pragma once

#include "DeviceProfile.h"
#include "DeviceState.h"
#include "FaultQueue.h"
#include "FrameLog.h"
#include "LineResponder.h"
#include "ModbusDeviceFrames.h"

namespace emu {

// The device side of the Modbus variant, framed as Modbus RTU: a frame ends
// when the line stays quiet for three and a half characters, or as soon as
// its bytes end in a whole request with a good CRC (its length known from
// its function, or for function 6 from the CRC), so that noise glued to the
// front of a request costs only the noise. A request addressed to the
// device (254, or the device's own bus address; 0 is carried out without a
// reply) is carried out and answered; a function the device does not have,
// a register past its registers and a malformed request are refused with
// exception 1, 2 or 3, as are EEPROM writes while locked (4) and commands
// with a wrong confirmation (3). Each request takes the next fault from the
// queue; bytes with a wrong CRC are no request and go unanswered.
class ModbusResponder : public LineResponder {
public:
    ModbusResponder(DeviceState& state, const DeviceProfile& profile, FaultQueue& faults,
                    FrameLog& log);

    std::optional<Transmission> receive(std::uint8_t byte) override;
    bool inFrame() const override { return !m_frame.empty(); }
    std::chrono::microseconds frameGap(const LineSettings& line) const override;
    std::optional<Transmission> lineQuiet() override;

private:
    bool addressedHere(std::uint8_t slave) const;
    // Where the request begins that the bytes so far end in, if they do.
    std::optional<std::size_t> requestAtEnd() const;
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
