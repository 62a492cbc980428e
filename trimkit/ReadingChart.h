#pragma once

#include <QLineF>
#include <QList>
#include <array>
#include <cstdint>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// The samples behind the live-reading chart: a window of the last ten
// readings (position 9 the newest) and a count of the readings taken since
// the chart was last cleared or the dialog activated. The vertical scale of
// a new reading comes from the earlier readings the window holds (without
// the oldest of them while fewer than ten were taken), 100 beyond each side.
class ReadingChart {
public:
    static constexpr int kSamples = 10;

    // All samples 0, count 0.
    void clear();
    // The dialog became active again: the count starts over, the samples stay.
    void activate() { m_count = 0; }
    // Takes a new reading into the window.
    void add(float reading);

    // Up to nine segments joining the readings of the window that the count
    // covers, in a picture w wide and h high; the newest reading sits at
    // nine tenths of the width.
    QList<QLineF> segments(double w, double h) const;

    const std::array<float, kSamples>& samples() const { return m_samples; }
    int32_t count() const { return m_count; }
    float high() const { return m_high; }
    float low() const { return m_low; }

private:
    std::array<float, kSamples> m_samples{};
    int32_t m_count = 0;
    float m_high = 100;
    float m_low = 65435;
};

}  // namespace TRIMKIT_NS
