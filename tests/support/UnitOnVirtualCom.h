#pragma once

#include <array>
#include <memory>
#include <string>

#include "InProcessDevice.h"
#include "InProcessPort.h"
#include "common/Clock.h"

namespace emu {

// A factory unit of a family behind COM 1 for the whole program on virtual
// time: the program's own protocol and both builds of the device link reach
// it through ports inside the test process, so retries and a unit that stays
// away for seconds cost nothing. Use inside a ProgramSandbox, which it must
// not outlive; its clock is in force while it lives.
class UnitOnVirtualCom {
public:
    // Throws std::invalid_argument for a family the emulator does not know.
    UnitOnVirtualCom(const std::string& family, bool modbus);
    ~UnitOnVirtualCom();
    UnitOnVirtualCom(const UnitOnVirtualCom&) = delete;
    UnitOnVirtualCom& operator=(const UnitOnVirtualCom&) = delete;

    VirtualClock& clock() { return m_clock; }
    InProcessDevice& device() { return *m_device; }

    // The unit stops answering, or answers again. Stopped while it takes a
    // frame (from its frame log's observer), it carries the frame out and
    // its answer is lost.
    void setAway(bool away);
    bool away() const { return m_away; }
    // The line carries bytes at its speed (InProcessPort::setPaced).
    void setPaced(bool paced);
    // The unit stops for `seconds` and then goes on, as a process stopped
    // and continued (InProcessPort::stall): called as it takes a select or
    // a request, it answers that after the stop; with afterItsAnswer, from
    // its observer as it answers, its answer still goes out first.
    void stall(double seconds, bool afterItsAnswer = false);
    // Whether what reached the unit during a stall is still held or being
    // taken in: what it receives now is the PC's answer to no stall.
    bool stalledInput() const;

private:
    VirtualClock m_clock;
    ScopedClock m_scoped{m_clock};
    std::unique_ptr<InProcessDevice> m_device;
    // COM 1 of the program's own protocol, the device link and its older build.
    std::array<InProcessPort*, 3> m_ports{};
    bool m_away = false;
};

}  // namespace emu
