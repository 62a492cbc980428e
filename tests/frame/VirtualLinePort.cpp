/*
 * Emulates a serial line and its device on virtual time. Output records each write in the event
 * log, then drops it, queues random noise, or hands each byte to the responder and queues the
 * reply bytes with their arrival times. Input and InBufferCount see only arrivals whose time has
 * come. waitForInput moves the shared clock on to the next arrival instead of sleeping.
 */
#include "VirtualLinePort.h"

#include <algorithm>

#include "common/VbError.h"

// m_responder keeps references to m_state, m_profile, m_faults and m_log. The header declares all
// four before it, so they are built first.
VirtualLinePort::VirtualLinePort(VirtualClock& clock, const emu::DeviceProfile& profile)
    : m_clock(clock),
      m_profile(profile),
      m_state(profile.eepromSize),
      m_responder(m_state, m_profile, m_faults, m_log) {
    m_state.setPart(profile.part);
}

void VirtualLinePort::inject(const QByteArray& bytes, double afterSeconds) {
    for (const char b : bytes) m_input.push_back({m_clock.monotonicSeconds() + afterSeconds, b});
}

void VirtualLinePort::setPortOpen(bool open) {
    // Only a second open throws; closing a port that is already closed is simply recorded again.
    if (open && m_open) throw VbError(8005, QStringLiteral("Port already open"));
    m_open = open;
    m_events << (open ? QStringLiteral("open") : QStringLiteral("close"));
}

void VirtualLinePort::Output(const QByteArray& bytes) {
    if (!m_open) throw VbError(8018, QStringLiteral("Operation valid only when the port is open"));
    QStringList values;
    for (const char b : bytes) values << QString::number(static_cast<uint8_t>(b));
    m_events << QStringLiteral("out ") + values.join(QLatin1Char(' '));
    if (m_silent) return;
    if (m_noise) {
        const double now = m_clock.monotonicSeconds();
        // Each call queues zero to eight bytes. One draw in four is picked from kLikely, and each
        // byte is due within 0.299 s.
        for (size_t i = 0, n = m_random() % 9; i < n; ++i) {
            static constexpr uint8_t kLikely[] = {223, 6, 134};
            const uint32_t r = m_random();
            const uint8_t b = (r % 4 == 0) ? kLikely[(r >> 8) % 3] : static_cast<uint8_t>(r >> 16);
            m_input.push_back({now + (m_random() % 300) / 1000.0, static_cast<char>(b)});
        }
        return;
    }
    for (const char b : bytes) {
        const auto reply = m_responder.receive(static_cast<uint8_t>(b));
        if (!reply) continue;
        // With before = 5 ms and between = 1 ms, three reply bytes are due at now + 0.005, 0.006
        // and 0.007 s.
        double at = m_clock.monotonicSeconds() + reply->before.count() / 1000.0;
        for (const uint8_t r : reply->bytes) {
            m_input.push_back({at, static_cast<char>(r)});
            at += reply->between.count() / 1000.0;
        }
    }
}

int VirtualLinePort::InBufferCount() {
    const double now = m_clock.monotonicSeconds();
    return static_cast<int>(std::count_if(m_input.begin(), m_input.end(),
                                          [now](const Arrival& a) { return a.at <= now; }));
}

QByteArray VirtualLinePort::Input() {
    QByteArray bytes;
    const double now = m_clock.monotonicSeconds();
    // Noise and injected bytes can be queued behind later ones, so the stable sort restores time
    // order and keeps equal times in queue order.
    std::stable_sort(m_input.begin(), m_input.end(),
                     [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
    while (!m_input.empty() && m_input.front().at <= now) {
        bytes.append(m_input.front().byte);
        m_input.pop_front();
    }
    return bytes;
}

void VirtualLinePort::setDTREnable(bool enable) {
    m_dtr = enable;
    m_events << QStringLiteral("DTR %1").arg(enable ? 1 : 0);
}

bool VirtualLinePort::waitForInput(int msecs) {
    // Time runs on to the next byte still on its way, or to the time-out.
    const double now = m_clock.monotonicSeconds();
    // At least 1 ms always passes. For example, at 10.0 s a 50 ms wait with a byte due at 10.02 s
    // advances the clock 0.02 s.
    double next = now + std::max(msecs, 1) / 1000.0;
    for (const Arrival& a : m_input)
        if (a.at > now) next = std::min(next, a.at);
    m_clock.advance(next - now);
    return InBufferCount() > 0;
}
