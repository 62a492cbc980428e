#include "InProcessPort.h"

#include <algorithm>
#include <chrono>

#include "LineResponder.h"
#include "common/VbError.h"

InProcessPort::InProcessPort(VirtualClock& clock, emu::LineResponder* responder)
    : m_clock(clock), m_responder(responder) {}

void InProcessPort::setNoise(std::uint32_t seed) {
    m_noise = true;
    m_random.seed(seed);
}

QStringList InProcessPort::trace() const {
    QStringList lines;
    for (const Event& e : m_events) {
        switch (e.kind) {
            case Event::Open:
                lines << QStringLiteral("open");
                break;
            case Event::Close:
                lines << QStringLiteral("close");
                break;
            case Event::Dtr:
                lines << QStringLiteral("DTR %1").arg(e.on ? 1 : 0);
                break;
            case Event::Output: {
                QStringList values;
                for (const char b : e.bytes)
                    values << QString::number(static_cast<std::uint8_t>(b));
                lines << QStringLiteral("out ") + values.join(QLatin1Char(' '));
                break;
            }
            case Event::Settings:
                break;
        }
    }
    return lines;
}

std::vector<QByteArray> InProcessPort::outputs() const {
    std::vector<QByteArray> result;
    for (const Event& e : m_events)
        if (e.kind == Event::Output) result.push_back(e.bytes);
    return result;
}

int InProcessPort::count(Event::Kind kind) const {
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
                                          [kind](const Event& e) { return e.kind == kind; }));
}

void InProcessPort::requireOpen() const {
    if (!m_open) throw VbError(8018, QStringLiteral("Operation valid only when the port is open"));
}

void InProcessPort::setPortOpen(bool open) {
    if (open && m_open) throw VbError(8005, QStringLiteral("Port already open"));
    if (open == m_open) return;
    catchUp();
    m_open = open;
    // A closed port loses what was waiting.
    if (!open) m_input.clear();
    m_events.push_back({open ? Event::Open : Event::Close, {}, {}, m_clock.monotonicSeconds()});
}

void InProcessPort::setSettings(const QString& settings) {
    LineSettings::parse(settings);
    m_settings = settings;
    m_events.push_back({Event::Settings, {}, settings, m_clock.monotonicSeconds()});
}

void InProcessPort::setDTREnable(bool enable) {
    m_dtr = enable;
    m_events.push_back({Event::Dtr, {}, {}, m_clock.monotonicSeconds(), enable});
}

void InProcessPort::arrive(char byte, double at) {
    // Kept in order of arrival, so that a fault's delayed reply does not
    // overtake bytes that come earlier.
    auto it = std::upper_bound(m_input.begin(), m_input.end(), at,
                               [](double t, const Pending& p) { return t < p.at; });
    m_input.insert(it, {byte, at});
}

void InProcessPort::deliver(const QByteArray& bytes, double delay) {
    const double at = m_clock.monotonicSeconds() + delay;
    for (const char c : bytes) arrive(c, at);
}

void InProcessPort::stall(double seconds, bool afterItsAnswer) {
    const double now = m_clock.monotonicSeconds();
    m_stallFrom = now;
    m_stallUntil = now + seconds;
    m_stallAfterAnswer = afterItsAnswer;
    // What was on its way still comes, that much later.
    for (Pending& p : m_input) p.at = afterStall(p.at);
    std::stable_sort(m_input.begin(), m_input.end(),
                     [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

void InProcessPort::cut(double seconds, bool afterItsAnswer) {
    if (seconds <= 0) return;
    // Only a device taking a byte now has an answer under way.
    if (afterItsAnswer && m_feeding) {
        m_cutAfterAnswer = seconds;
        return;
    }
    cutFrom(m_clock.monotonicSeconds(), seconds);
}

void InProcessPort::cutDuringAnswer(double seconds, std::size_t bytes) {
    if (seconds <= 0) return;
    if (m_feeding) m_cutAnswerBytes = bytes;
    cut(seconds, true);
}

void InProcessPort::cutFrom(double from, double seconds) {
    m_deadFrom = from;
    m_deadUntil = from + seconds;
    m_quietDue = true;
    // What had not yet arrived never will.
    std::erase_if(m_input, [from](const Pending& p) { return p.at > from; });
}

bool InProcessPort::stalledAt(double at) const {
    return at < m_stallUntil && (at > m_stallFrom || (at == m_stallFrom && !m_stallAfterAnswer));
}

double InProcessPort::afterStall(double at) const {
    return stalledAt(at) ? at + (m_stallUntil - m_stallFrom) : at;
}

void InProcessPort::feed(std::uint8_t byte, double at, bool overTheLine) {
    // A paced byte reaches the device once its last bit has.
    const double character = m_paced ? characterSeconds() : 0.0;
    if (overTheLine) at = std::max(at, m_receivedUntil) + character;
    m_receivedUntil = std::max(m_receivedUntil, at);
    if (deadAt(at)) return;
    if (m_quietDue && at >= m_deadUntil) {
        // Silent far longer than any frame may pause: whatever the device
        // had begun is over, and its answer to it would go nowhere.
        m_quietDue = false;
        m_responder->lineQuiet();
    }
    m_lastFed = at;
    m_feeding = true;
    const auto t = m_responder->receive(byte);
    m_feeding = false;
    if (t) send(*t, at);
    // No answer went out: the cut starts as the device takes the byte.
    if (m_cutAfterAnswer) {
        const double seconds = *m_cutAfterAnswer;
        m_cutAfterAnswer.reset();
        m_cutAnswerBytes.reset();
        cutFrom(at, seconds);
    }
}

void InProcessPort::send(const emu::Transmission& t, double at) {
    if (m_silent) return;
    const double character = m_paced ? characterSeconds() : 0.0;
    double next = std::max(at, m_paced ? m_lineFree : at) + t.before.count() / 1000.0;
    for (std::size_t i = 0; i < t.bytes.size(); ++i) {
        if (i > 0) next += t.between.count() / 1000.0;
        // The cable goes as this byte would begin: it never arrives.
        if (m_cutAfterAnswer && m_cutAnswerBytes == i) break;
        next += character;
        const double arrival = afterStall(next);
        if (!m_cutAfterAnswer && deadAt(arrival)) continue;
        arrive(static_cast<char>(t.bytes[i]), arrival);
    }
    if (m_paced) m_lineFree = next;
    if (m_cutAfterAnswer) {
        const double seconds = *m_cutAfterAnswer;
        m_cutAfterAnswer.reset();
        m_cutAnswerBytes.reset();
        cutFrom(afterStall(next), seconds);
    }
}

double InProcessPort::characterSeconds() const {
    return LineSettings::parse(m_settings).characterSeconds();
}

void InProcessPort::catchUp() {
    if (m_held.empty() || m_clock.monotonicSeconds() < m_stallUntil) return;
    // Taken in as the continued device finds them: all at once, and after a
    // silence longer than a frame may hold.
    const double resumed = m_stallUntil;
    if (m_responder && m_responder->inFrame()) {
        const ::LineSettings port = ::LineSettings::parse(m_settings);
        const emu::LineSettings line{port.baud, port.parity, port.dataBits, port.stopBits};
        const std::chrono::duration<double> gap = m_responder->frameGap(line);
        if (resumed - m_lastFed >= gap.count()) {
            if (const auto t = m_responder->lineQuiet()) send(*t, resumed);
        }
    }
    // What it missed has come over the line already; its answers go at the
    // line's speed from now on.
    const bool paced = m_paced;
    m_paced = true;
    m_lineFree = std::max(m_lineFree, resumed);
    m_takingInHeld = true;
    while (!m_held.empty()) {
        const std::uint8_t byte = m_held.front();
        m_held.pop_front();
        if (m_responder) feed(byte, resumed, false);
    }
    m_takingInHeld = false;
    m_paced = paced;
}

void InProcessPort::answerNoise() {
    static constexpr std::uint8_t kLikely[] = {223, 6, 134};
    const double now = m_clock.monotonicSeconds();
    for (std::size_t i = 0, n = m_random() % 9; i < n; ++i) {
        const std::uint32_t r = m_random();
        const std::uint8_t b =
            (r % 4 == 0) ? kLikely[(r >> 8) % 3] : static_cast<std::uint8_t>(r >> 16);
        arrive(static_cast<char>(b), now + (m_random() % 300) / 1000.0);
    }
}

void InProcessPort::Output(const QByteArray& bytes) {
    requireOpen();
    catchUp();
    const double now = m_clock.monotonicSeconds();
    m_events.push_back({Event::Output, bytes, {}, now});
    if (m_silent || deadAt(now)) return;
    if (m_noise) {
        answerNoise();
        return;
    }
    for (const char c : bytes) {
        // A device that stops while it takes a frame carries it out and
        // answers nothing more; a cable pulled as it takes it gets no more.
        if (m_silent || deadAt(now)) return;
        const auto byte = static_cast<std::uint8_t>(c);
        if (stalledAt(now)) {
            m_held.push_back(byte);
            continue;
        }
        if (m_responder) feed(byte, now, true);
        if (m_script) deliver(m_script(byte));
    }
}

int InProcessPort::InBufferCount() {
    requireOpen();
    catchUp();
    const double now = m_clock.monotonicSeconds();
    return static_cast<int>(std::count_if(m_input.begin(), m_input.end(),
                                          [now](const Pending& p) { return p.at <= now; }));
}

QByteArray InProcessPort::Input() {
    requireOpen();
    catchUp();
    const double now = m_clock.monotonicSeconds();
    QByteArray bytes;
    while (!m_input.empty() && m_input.front().at <= now) {
        bytes.append(m_input.front().byte);
        m_input.pop_front();
    }
    return bytes;
}

bool InProcessPort::waitForInput(int msecs) {
    requireOpen();
    // Time runs on to the next byte still on its way, to the end of a stall
    // that holds bytes, or to the time-out.
    catchUp();
    const double now = m_clock.monotonicSeconds();
    double until = now + std::max(msecs, 0) / 1000.0;
    for (const Pending& p : m_input) {
        if (p.at > now) {
            until = std::min(until, p.at);
            break;
        }
    }
    if (!m_held.empty()) until = std::min(until, m_stallUntil);
    m_clock.advance(until - now);
    return InBufferCount() > 0;
}
