#pragma once

#include <array>
#include <memory>
#include <optional>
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
    // The unit on the cable now.
    InProcessDevice& device() { return m_other ? *m_other : *m_device; }
    // The unit the line was made with, wherever the cable is.
    InProcessDevice& firstUnit() { return *m_device; }

    // The unit on the cable answers as the profile says from now on (another
    // protocol, guard bytes it refuses a command with), memory kept.
    void setProfile(const DeviceProfile& profile);
    // The cable moves to a factory unit of a family, with its own serial
    // number when one is given, that speaks the protocol given; and back to
    // the first unit.
    InProcessDevice& moveCableTo(const std::string& family, std::optional<int> serial, bool modbus);
    void moveCableBack();

    // The unit stops answering, or answers again. Stopped while it takes a
    // frame (from its frame log's observer), it carries the frame out and
    // its answer is lost.
    void setAway(bool away);
    bool away() const { return m_away; }

private:
    VirtualClock m_clock;
    ScopedClock m_scoped{m_clock};
    std::unique_ptr<InProcessDevice> m_device;
    std::unique_ptr<InProcessDevice> m_other;
    // COM 1 of the program's own protocol, the device link and its older build.
    std::array<InProcessPort*, 3> m_ports{};
    bool m_away = false;
};

}  // namespace emu
