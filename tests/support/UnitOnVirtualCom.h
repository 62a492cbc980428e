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
    // serial: the unit's serial number (0: the family's factory number).
    UnitOnVirtualCom(const std::string& family, bool modbus, int serial = 0);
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

    // A factory unit of a family, with a serial number of its own (0: the
    // family's), on no line until the cable is moved to it.
    static std::unique_ptr<InProcessDevice> unitOf(const std::string& family, bool modbus,
                                                   int serial = 0);
    // The cable is moved: from now on `unit` answers on COM 1 (null: this
    // object's own unit again), as it is, while the line stays open. Moved
    // from a frame log's observer, the frame under way is still answered by
    // the unit that took it.
    void moveCableTo(InProcessDevice* unit);
    // A person moves the cable: the line is dead for `gap` seconds of
    // virtual time (what the program sends meanwhile is lost, nothing
    // answers, and a frame under way when the move starts gets no answer),
    // then `unit` answers (null: this object's own unit again), finding the
    // line quiet. With afterItsAnswer, from a frame log's observer as a unit
    // answers, that answer still comes and the gap starts after it. A gap
    // of 0 is moveCableTo's instant move.
    void moveCableByHand(InProcessDevice* unit, double gap = kHandGap, bool afterItsAnswer = false);
    // A person pulls the cable while the answer is on the line: from a frame
    // log's observer as a unit answers, only the first `bytes` bytes of that
    // answer arrive, the line is dead for `gap` seconds from where the next
    // would have begun, and then `unit` answers (null: this object's own).
    // On a paced line (setPaced) the bytes that came take their time.
    void moveCableDuringAnswer(InProcessDevice* unit, std::size_t bytes, double gap = kHandGap);
    // How long a person's move leaves the line dead, unless told otherwise.
    static constexpr double kHandGap = 0.3;
    // This object's own unit answers as the profile says from now on
    // (another protocol, guard bytes it refuses a command with), its memory
    // kept.
    void setProfile(const DeviceProfile& profile);

private:
    VirtualClock m_clock;
    ScopedClock m_scoped{m_clock};
    std::unique_ptr<InProcessDevice> m_device;
    InProcessDevice* m_onCable = nullptr;
    // COM 1 of the program's own protocol, the device link and its older build.
    std::array<InProcessPort*, 3> m_ports{};
    bool m_away = false;
};

}  // namespace emu
