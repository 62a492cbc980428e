/*
 * Wraps the Comm1 port and the clock in force for one transfer: sending, taking input and waiting
 * on them. Waits run through waitForBytes and pauseUntil, which hand control to the clock's yield
 * between checks. A file-wide depth counter, raised by a scope object around each yield, records
 * whether any wait is yielding, and the static yielding() reads it.
 */
#include "ventora/frame/DirectLine.h"

#include <algorithm>
#include <cmath>

#include "common/Clock.h"
#include "platform/ComPort.h"
#include "ventora/frame/frmCom.h"

namespace ventora {

namespace {

// Nested yields each add one, so this is zero only after the outermost scope has ended.
int g_yieldDepth = 0;

// The destructor lowers the count even when the wait inside it throws.
class YieldScope {
public:
    YieldScope() { ++g_yieldDepth; }
    ~YieldScope() { --g_yieldDepth; }
};

// Longest sleep between two yields while pausing: 10 ms.
constexpr double kSliceSeconds = 0.01;

}  // namespace

DirectLine::DirectLine() : m_port(frmCom::Comm1()), m_clock(Clock::current()) {}

bool DirectLine::yielding() {
    return g_yieldDepth > 0;
}

void DirectLine::openIfClosed() {
    if (!m_port.PortOpen()) m_port.setPortOpen(true);
}

void DirectLine::closeQuietly() {
    try {
        if (m_port.PortOpen()) m_port.setPortOpen(false);
    } catch (...) {
    }
}

void DirectLine::reopen() {
    if (m_port.PortOpen()) m_port.setPortOpen(false);
    m_port.setPortOpen(true);
}

void DirectLine::discardInput() {
    // Input() is called only to drop what is buffered; its result is thrown away.
    if (m_port.InBufferCount() > 0) m_port.Input();
}

void DirectLine::send(const QByteArray& bytes) {
    m_port.Output(bytes);
}

void DirectLine::sendBytewise(const QByteArray& bytes) {
    for (const char b : bytes) m_port.Output(QByteArray(1, b));
}

int DirectLine::waitForBytes(int count, int ms) {
    YieldScope scope;
    // Milliseconds become seconds here: 250 ms is passed as 0.25.
    return ::waitForBytes(m_port, count, ms / 1000.0, m_clock, true);
}

QByteArray DirectLine::takeInput() {
    return m_port.Input();
}

// All waiting input is consumed, so bytes after the first are lost.
std::optional<uint8_t> DirectLine::takeFirstByte() {
    const QByteArray input = takeInput();
    if (input.isEmpty()) return std::nullopt;
    return static_cast<uint8_t>(input.at(0));
}

double DirectLine::now() const {
    return m_clock.monotonicSeconds();
}

void DirectLine::pause(int ms) {
    pauseUntil(now() + ms / 1000.0);
}

// Yields before checking the time, so even a deadline already past yields once. For 23.4 ms left,
// the slice is min(0.0234, 0.01) = 10 ms; for 0.4 ms left, ceil gives 1 ms; max(…, 1) never sleeps
// 0 ms.
void DirectLine::pauseUntil(double monotonicSeconds) {
    for (;;) {
        yield();
        const double remaining = monotonicSeconds - now();
        if (remaining <= 0) return;
        const int slice = static_cast<int>(std::ceil(std::min(remaining, kSliceSeconds) * 1000.0));
        m_clock.sleepMs(std::max(slice, 1));
    }
}

void DirectLine::yield() {
    YieldScope scope;
    m_clock.yield();
}

}  // namespace ventora
