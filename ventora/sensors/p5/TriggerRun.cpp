/*
 * Tracks a single trigger run as a start and an end time, exposing how far it has gone and ending
 * it on the first check at or past its end.
 */
#include "ventora/sensors/p5/TriggerRun.h"

#include <algorithm>

namespace ventora::sensors::p5 {

bool TriggerRun::fire(double now, double duration) {
    if (m_running || !(duration > 0.0)) return false;
    m_running = true;
    m_start = now;
    m_end = now + duration;
    return true;
}

double TriggerRun::progress(double now) const {
    // A run with no span reports 0 rather than dividing by zero.
    if (!m_running || m_end <= m_start) return 0.0;
    return std::clamp((now - m_start) / (m_end - m_start), 0.0, 1.0);
}

bool TriggerRun::finishIfDue(double now) {
    if (!m_running || now < m_end) return false;
    m_running = false;
    return true;
}

}  // namespace ventora::sensors::p5
