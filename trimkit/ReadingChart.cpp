/*
 * Keeps a ten-sample window that shifts left on each add. The scale limits are computed from the
 * shifted samples before the new reading is stored.
 */
#include "trimkit/ReadingChart.h"

namespace TRIMKIT_NS {

void ReadingChart::clear() {
    m_samples.fill(0);
    m_count = 0;
    m_high = 100;
    m_low = 65435;
}

void ReadingChart::add(float reading) {
    float hi = 0;
    float lo = 65535;
    for (int p = 0; p <= kSamples - 2; ++p) {
        m_samples[static_cast<size_t>(p)] = m_samples[static_cast<size_t>(p + 1)];
        // After the shift the oldest held reading sits at 9 - count and is left out. After 3
        // readings, positions 7 and 8 set the scale. With no readings none qualify, so the limits
        // return to 100 and 65435.
        if (p > 9 - static_cast<int64_t>(m_count)) {
            const float s = m_samples[static_cast<size_t>(p)];
            if (s > hi) hi = s;
            if (s < lo) lo = s;
        }
    }
    m_high = hi + 100;
    m_low = lo - 100;
    m_samples[kSamples - 1] = reading;
    if (m_count < INT32_MAX) ++m_count;
}

QList<QLineF> ReadingChart::segments(double w, double h) const {
    const double range = static_cast<double>(m_high) - m_low;
    const auto y = [&](int p) {
        return h - (m_samples[static_cast<size_t>(p)] - m_low) / range * h;
    };
    QList<QLineF> lines;
    for (int p = 1; p <= kSamples - 1; ++p) {
        // Segment p joins positions p - 1 and p, and only segments whose both ends are readings
        // are drawn; a count of 3 draws p = 8 and 9.
        if (p > 10 - static_cast<int64_t>(m_count))
            lines << QLineF((p - 1) / 10.0 * w, y(p - 1), p / 10.0 * w, y(p));
    }
    return lines;
}

}  // namespace TRIMKIT_NS
