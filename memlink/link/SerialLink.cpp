#include "memlink/link/SerialLink.h"

#include "common/Clock.h"
#include "common/clsErrors.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "platform/SerialLine.h"

namespace MEMLINK_NS {

SerialLink::SerialLink(Trace trace) : m_trace(std::move(trace)) {}

ComPort& SerialLink::port() {
    return frmCom().port(gComPort);
}

SerialLine SerialLink::line() {
    return SerialLine(port(), Clock::current());
}

void SerialLink::open() {
    if constexpr (legacy()) {
        line().openIfClosed();
    } else {
        Clock::current().yield();
        if (!gOnLine) return;
        line().openIfClosed();
    }
}

void SerialLink::close() {
    if constexpr (!legacy()) {
        Clock::current().yield();
        if (!gOnLine) return;
        line().closeIfOpen();
    }
}

void SerialLink::reopen() {
    if constexpr (legacy()) {
        line().reopen();
    } else {
        close();
        // A closed port may still hold its device for the next transfer; the
        // open would take that back, and a line that needs a fresh start
        // would not get one.
        port().releaseDevice();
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
    line().sleepMs(ms);
}

int SerialLink::waitFor(int count, double seconds) {
    return line().waitFor(count, seconds);
}

QByteArray SerialLink::takeAll() {
    return line().takeAll();
}

void SerialLink::send(const QByteArray& bytes) {
    line().send(bytes);
}

double SerialLink::now() {
    return line().now();
}

}  // namespace MEMLINK_NS
