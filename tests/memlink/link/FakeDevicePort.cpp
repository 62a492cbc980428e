/*
 * Implements the test serial port on a virtual clock. Output logs each write as an event and feeds
 * it byte by byte to the responder and the script. Their answers are queued with the virtual time
 * they become readable. InBufferCount, Input and waitForInput see only queued bytes whose time has
 * come, and waitForInput moves the clock forward instead of sleeping. Every read or write needs
 * the port open.
 */
#include "FakeDevicePort.h"

#include <algorithm>

#include "LineResponder.h"
#include "common/VbError.h"

FakeDevicePort::FakeDevicePort(VirtualClock& clock) : m_clock(clock) {}

std::vector<QByteArray> FakeDevicePort::outputs() const {
    std::vector<QByteArray> result;
    for (const Event& e : m_events) {
        if (e.kind == Event::Output) result.push_back(e.bytes);
    }
    return result;
}

int FakeDevicePort::count(Event::Kind kind) const {
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
                                          [kind](const Event& e) { return e.kind == kind; }));
}

void FakeDevicePort::requireOpen() const {
    if (!m_open) throw VbError(8018, QStringLiteral("Operation valid only when the port is open"));
}

void FakeDevicePort::setPortOpen(bool open) {
    // Opening twice throws 8005, while closing a closed port returns without recording an event.
    if (open && m_open) throw VbError(8005, QStringLiteral("Port already open"));
    if (open == m_open) return;
    m_open = open;
    // A closed port loses what was waiting.
    if (!open) m_input.clear();
    m_events.push_back({open ? Event::Open : Event::Close, {}, {}, m_clock.monotonicSeconds()});
}

void FakeDevicePort::setSettings(const QString& settings) {
    // The string is parsed before it is stored, so if parsing throws, neither the setting nor an
    // event is recorded.
    LineSettings::parse(settings);
    m_settings = settings;
    m_events.push_back({Event::Settings, {}, settings, m_clock.monotonicSeconds()});
}

void FakeDevicePort::deliver(const QByteArray& bytes, double delay) {
    const double at = m_clock.monotonicSeconds() + delay;
    for (char c : bytes) m_input.push_back({c, at});
}

void FakeDevicePort::Output(const QByteArray& bytes) {
    requireOpen();
    m_events.push_back({Event::Output, bytes, {}, m_clock.monotonicSeconds()});
    for (char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (m_responder) {
            if (const auto t = m_responder->receive(byte)) {
                // The reply's first byte is due `before` ms from now and each next one `between`
                // ms later; before 10 and between 1 put three bytes at now + 0.010, 0.011 and
                // 0.012 s.
                double at = m_clock.monotonicSeconds() + t->before.count() / 1000.0;
                for (uint8_t b : t->bytes) {
                    m_input.push_back({static_cast<char>(b), at});
                    at += t->between.count() / 1000.0;
                }
            }
        }
        // A script's answer is due at once.
        if (m_script) deliver(m_script(byte));
    }
}

int FakeDevicePort::InBufferCount() {
    requireOpen();
    const double now = m_clock.monotonicSeconds();
    return static_cast<int>(std::count_if(m_input.begin(), m_input.end(),
                                          [now](const Pending& p) { return p.at <= now; }));
}

QByteArray FakeDevicePort::Input() {
    requireOpen();
    const double now = m_clock.monotonicSeconds();
    QByteArray bytes;
    // Bytes leave in queue order, and the first one not yet due stops the read even if later ones
    // are due.
    while (!m_input.empty() && m_input.front().at <= now) {
        bytes.append(m_input.front().byte);
        m_input.pop_front();
    }
    return bytes;
}

bool FakeDevicePort::waitForInput(int msecs) {
    requireOpen();
    const double now = m_clock.monotonicSeconds();
    const double until = now + msecs / 1000.0;
    double next = -1.0;
    // Finds the first queued byte still in the future.
    for (const Pending& p : m_input) {
        if (p.at > now) {
            next = p.at;
            break;
        }
    }
    // If it arrives within the wait, the clock jumps exactly to it: with msecs 100 and a byte 0.03
    // s ahead, the clock moves 0.03 s. Otherwise the whole wait passes and any byte already due
    // counts.
    if (next >= 0.0 && next <= until) {
        m_clock.advance(next - now);
        return true;
    }
    m_clock.advance(until - now);
    return InBufferCount() > 0;
}
