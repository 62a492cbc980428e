#include "memlink/link/SerialLink.h"

#include "common/Clock.h"
#include "common/clsErrors.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"
#include "platform/ComPortTable.h"

namespace MEMLINK_NS {

SerialLink::SerialLink(Trace trace) : m_trace(std::move(trace)) {}

ComPort& SerialLink::port() {
    return frmCom().port(gComPort);
}

void SerialLink::open() {
    if constexpr (legacy()) {
        ComPort& p = port();
        if (!p.PortOpen()) p.setPortOpen(true);
    } else {
        Clock::current().yield();
        if (!gOnLine) return;
        ComPort& p = port();
        if (!p.PortOpen()) p.setPortOpen(true);
    }
}

void SerialLink::close() {
    if constexpr (!legacy()) {
        Clock::current().yield();
        if (!gOnLine) return;
        ComPort& p = port();
        if (p.PortOpen()) p.setPortOpen(false);
    }
}

void SerialLink::reopen() {
    if constexpr (legacy()) {
        ComPort& p = port();
        if (p.PortOpen()) p.setPortOpen(false);
        p.setPortOpen(true);
    } else {
        close();
        open();
    }
}

void SerialLink::checkCancel() {
    if (gCancel) clsErrors::Raise(clsErrors::Cancel);
}

void SerialLink::trace(const QString& text) const {
    if (m_trace) m_trace(text);
}

void SerialLink::sleepMs(int ms) {
    Clock::current().sleepMs(ms);
}

int SerialLink::waitFor(int count, double seconds) {
    return waitForBytes(port(), count, seconds, Clock::current(), true);
}

QByteArray SerialLink::takeAll() {
    return port().Input();
}

void SerialLink::send(const QByteArray& bytes) {
    port().Output(bytes);
}

}  // namespace MEMLINK_NS
