/*
 * Wraps one ComPort and a Clock into the steps a device protocol uses: guarded open and close,
 * sends that first notify LineEvents, waits, taking input, and timing. The time calls pass
 * straight to the clock.
 */
#include "platform/SerialLine.h"

#include "common/Clock.h"
#include "common/LineEvents.h"
#include "platform/ComPort.h"

void SerialLine::openIfClosed() {
    // The guard keeps a second open from raising the port's already-open error (8005 on a
    // QtComPort).
    if (!m_port.PortOpen()) m_port.setPortOpen(true);
}

void SerialLine::closeIfOpen() {
    if (m_port.PortOpen()) m_port.setPortOpen(false);
}

void SerialLine::reopen() {
    closeIfOpen();
    // Between the close and the open, any device the closed port still holds is let go, so the
    // open reaches the device afresh.
    m_port.releaseDevice();
    m_port.setPortOpen(true);
}

void SerialLine::send(const QByteArray& bytes) {
    LineEvents::sent();
    m_port.Output(bytes);
}

void SerialLine::sendBytewise(const QByteArray& bytes) {
    LineEvents::sent();
    for (const char b : bytes) m_port.Output(QByteArray(1, b));
}

int SerialLine::waitFor(int count, double seconds) {
    // What ends the wait came after its last look that missed it, however
    // late the program gets to it; and the program saw the line at each.
    return waitForBytes(m_port, count, seconds, m_clock, true, &LineEvents::awaited);
}

QByteArray SerialLine::takeAll() {
    return m_port.Input();
}

std::optional<uint8_t> SerialLine::takeFirstByte() {
    const QByteArray input = takeAll();
    if (input.isEmpty()) return std::nullopt;
    // Any bytes after the first are taken from the port and dropped.
    return static_cast<uint8_t>(input.at(0));
}

void SerialLine::discardInput() {
    // Input is read only when some is waiting, and those bytes are dropped.
    if (m_port.InBufferCount() > 0) m_port.Input();
}

double SerialLine::now() const {
    return m_clock.monotonicSeconds();
}

void SerialLine::sleepMs(int ms) {
    m_clock.sleepMs(ms);
}

void SerialLine::pauseUntil(double monotonicSeconds) {
    m_clock.waitUntil(monotonicSeconds);
}

void SerialLine::yield() {
    m_clock.yield();
}
