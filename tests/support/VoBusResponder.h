#pragma once

#include "DeviceProfile.h"
#include "DeviceState.h"
#include "FaultQueue.h"
#include "FrameLog.h"
#include "LineResponder.h"
#include "VoBusDeviceFrames.h"

namespace emu {

// The device side of the own protocol: answers its select byte with the ready
// byte, takes one request, carries it out and answers it. Each select starts
// an exchange and takes the next fault from the queue. Requests with a wrong
// checksum, EEPROM writes while locked and commands with a wrong argument are
// refused with NAK; a byte that starts no request ends the exchange unanswered.
class VoBusResponder : public LineResponder {
public:
    // How long the line may stay quiet after a select before the device drops the exchange.
    static constexpr std::chrono::milliseconds kFrameGap{1000};

    VoBusResponder(DeviceState& state, const DeviceProfile& profile, FaultQueue& faults,
                   FrameLog& log);

    std::optional<Transmission> receive(std::uint8_t byte) override;
    bool inFrame() const override { return m_selected; }
    std::chrono::microseconds frameGap(const LineSettings&) const override { return kFrameGap; }
    std::optional<Transmission> lineQuiet() override;

private:
    std::optional<Transmission> select(std::uint8_t byte);
    std::optional<Transmission> request(const vobus::Bytes& frame);
    // Carries the request out; the reply and a note for the log.
    vobus::Bytes carryOut(const vobus::ParsedRequest& parsed, std::string& note);
    vobus::Bytes write(const vobus::WriteRequest& write, std::string& note);
    vobus::Bytes command(const vobus::CommandRequest& command, std::string& note);
    std::optional<Transmission> disturb(vobus::Bytes reply, bool readReply);
    std::optional<Transmission> send(Transmission transmission, std::string note);

    DeviceState& m_state;
    const DeviceProfile& m_profile;
    FaultQueue& m_faults;
    FrameLog& m_log;

    bool m_selected = false;
    vobus::Bytes m_frame;
    Fault m_fault;
};

}  // namespace emu
