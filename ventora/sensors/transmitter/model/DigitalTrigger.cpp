/*
 * Times the simulated digital trigger on the Clock's monotonic seconds and turns the elapsed
 * fraction into the progress line's position.
 */
#include "ventora/sensors/transmitter/model/DigitalTrigger.h"

#include <algorithm>

#include "common/Clock.h"

namespace ventora::transmitter {

DigitalTrigger::Segment DigitalTrigger::reference(bool positiveLevel) {
    return positiveLevel ? Segment{390, 180, 720, 180} : Segment{390, 600, 720, 600};
}

bool DigitalTrigger::start(float time, bool inMinutes) {
    // The negated test also refuses a NaN time.
    if (!(time > 0.0f) || m_running) return false;
    m_running = true;
    m_start = Clock::current().monotonicSeconds();
    m_end = m_start + (inMinutes ? 60.0 * time : static_cast<double>(time));
    return true;
}

DigitalTrigger::Step DigitalTrigger::step(bool positiveLevel) {
    const Segment ref = reference(positiveLevel);
    const double now = Clock::current().monotonicSeconds();
    // The elapsed fraction is clamped to 0..1, so steps after the end stay at the first end.
    const double done = std::clamp((now - m_start) / (m_end - m_start), 0.0, 1.0);
    Step s{ref.x2 + (ref.x1 - ref.x2) * done, false};
    if (m_running && now >= m_end) {
        m_running = false;
        s.ended = true;
    }
    return s;
}

}  // namespace ventora::transmitter
