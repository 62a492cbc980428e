#pragma once

#include <functional>
#include <memory>

#include "DeviceEmulator.h"
#include "DeviceProfile.h"
#include "InProcessDevice.h"
#include "InProcessPort.h"
#include "common/Clock.h"

class ComPort;
class ComPortTable;

namespace emu {

// The two ways a test puts an emulated device on a COM port, each with the
// clock that goes with its line. There is no third: a deadline on virtual
// time is never reached by a real wait, so a virtual clock over a real line
// would hang on a silent device.
//
// VirtualTime: the device's responder runs inside the test process behind
// an in-process port; waits move the virtual clock, retry sequences of
// minutes take milliseconds. For behaviour.
struct VirtualTime {};
// PseudoTerminal: the emulator on a pseudo-terminal, opened through the
// serial port the program uses, on the real clock. For the wiring.
struct PseudoTerminal {};

// The real clock. With Pauses::Skipped the protocol's fixed pauses pass at
// once, so that a few thousand exchanges over the pseudo-terminal take
// seconds: a sleep moves this clock on by its length instead of waiting, so
// a wait for a moment ends after a yield or two instead of spinning until
// the real clock gets there. Every time-out still runs in real time, as the
// serial port waits for its bytes in the kernel.
class LineClock : public RealClock {
public:
    enum class Pauses { Real, Skipped };
    explicit LineClock(Pauses pauses = Pauses::Real) : m_pauses(pauses) {}

    double monotonicSeconds() override;
    void sleepMs(int ms) override;
    void yield() override;
    // Runs at every yield, after the event loop has had its turn.
    std::function<void()> onYield;

private:
    Pauses m_pauses;
    double m_skippedSeconds = 0.0;
};

// One emulated device on COM `com` of a port table, with the clock of its
// mode installed for the fixture's life (the previous clock comes back
// after). Choose the mode by type: DeviceOnCom<VirtualTime> or
// DeviceOnCom<PseudoTerminal>. To put another device on the same port, end
// the first fixture before making the next: the clocks nest like scopes.
template <class Mode>
class DeviceOnCom;

template <>
class DeviceOnCom<VirtualTime> {
public:
    // On a virtual clock of its own.
    explicit DeviceOnCom(ComPortTable& ports, DeviceProfile profile = {}, int com = 1);
    // On the test's virtual clock, installed for the fixture's life.
    DeviceOnCom(VirtualClock& clock, ComPortTable& ports, DeviceProfile profile = {}, int com = 1);
    ~DeviceOnCom();
    DeviceOnCom(const DeviceOnCom&) = delete;
    DeviceOnCom& operator=(const DeviceOnCom&) = delete;

    VirtualClock& clock() { return m_clock; }
    InProcessDevice& device() { return *m_device; }
    InProcessPort& port() { return *m_port; }
    // Another device in place of the first, with fresh memory and log.
    void plug(DeviceProfile profile);

private:
    std::unique_ptr<VirtualClock> m_ownClock;
    VirtualClock& m_clock;
    ScopedClock m_scoped{m_clock};
    std::unique_ptr<InProcessDevice> m_device;
    ComPortTable& m_ports;
    int m_com;
    InProcessPort* m_port = nullptr;  // owned by the table
};

template <>
class DeviceOnCom<PseudoTerminal> {
public:
    explicit DeviceOnCom(ComPortTable& ports, DeviceProfile profile = {}, int com = 1,
                         LineClock::Pauses pauses = LineClock::Pauses::Real);
    ~DeviceOnCom();
    DeviceOnCom(const DeviceOnCom&) = delete;
    DeviceOnCom& operator=(const DeviceOnCom&) = delete;

    LineClock& clock() { return m_clock; }
    DeviceEmulator& device() { return m_device; }
    // The program's serial port on the device's pseudo-terminal.
    ComPort& port();

private:
    LineClock m_clock;
    ScopedClock m_scoped{m_clock};
    DeviceEmulator m_device;
    ComPortTable& m_ports;
    int m_com;
};

}  // namespace emu
