/*
 * Implements both device fixtures and the line clock. Each fixture installs its device's port into
 * a COM slot of a port table when built and clears the slot when destroyed; the line clock adds
 * banked sleep time to the real clock.
 */
#include "DeviceOnCom.h"

#include <QString>

#include "platform/ComPortTable.h"
#include "platform/QtComPort.h"

namespace emu {

double LineClock::monotonicSeconds() {
    return RealClock::monotonicSeconds() + m_skippedSeconds;
}

void LineClock::sleepMs(int ms) {
    if (m_pauses == Pauses::Skipped) {
        // The sleep's length is banked instead of waited; the yield still gives the event loop and
        // onYield their turn.
        m_skippedSeconds += ms / 1000.0;
        yield();
        return;
    }
    RealClock::sleepMs(ms);
}

void LineClock::yield() {
    RealClock::yield();
    if (onYield) onYield();
}

// m_ownClock is declared before m_clock, so the reference binds to a clock that already exists.
DeviceOnCom<VirtualTime>::DeviceOnCom(ComPortTable& ports, DeviceProfile profile, int com)
    : m_ownClock(std::make_unique<VirtualClock>()),
      m_clock(*m_ownClock),
      m_ports(ports),
      m_com(com) {
    auto port = std::make_unique<InProcessPort>(m_clock);
    m_port = port.get();
    // The table takes the port; m_port stays a borrowed pointer for port() and plug.
    m_ports.install(m_com, std::move(port));
    plug(profile);
}

DeviceOnCom<VirtualTime>::DeviceOnCom(VirtualClock& clock, ComPortTable& ports,
                                      DeviceProfile profile, int com)
    : m_clock(clock), m_ports(ports), m_com(com) {
    auto port = std::make_unique<InProcessPort>(m_clock);
    m_port = port.get();
    m_ports.install(m_com, std::move(port));
    plug(profile);
}

void DeviceOnCom<VirtualTime>::plug(DeviceProfile profile) {
    m_device = std::make_unique<InProcessDevice>(profile);
    // The port now hands its requests to the new device's responder.
    m_port->setResponder(&m_device->responder());
}

DeviceOnCom<VirtualTime>::~DeviceOnCom() {
    // Clears the slot in the body, before members such as the device are destroyed.
    m_ports.install(m_com, nullptr);
}

DeviceOnCom<PseudoTerminal>::DeviceOnCom(ComPortTable& ports, DeviceProfile profile, int com,
                                         LineClock::Pauses pauses)
    : m_clock(pauses), m_device(profile), m_ports(ports), m_com(com) {
    const QString path = QString::fromStdString(m_device.devicePath());
    m_ports.install(m_com, std::make_unique<QtComPort>([path] { return path; }));
}

DeviceOnCom<PseudoTerminal>::~DeviceOnCom() {
    m_ports.install(m_com, nullptr);
}

ComPort& DeviceOnCom<PseudoTerminal>::port() {
    return m_ports.port(m_com);
}

}  // namespace emu
