/*
 * Implements NumberRange: a caption, two ends and a unit that decide whether typed text is
 * accepted and that build the refusal text. ofCell narrows a raw cell range to the words whose
 * shown text reads back inside it. clamping, wholeNumbers and asLevel return altered copies.
 * answer parses the text with TypedNumber and then applies the no-unit, range and whole-number
 * rules.
 */
#include "ventora/engine/NumberRange.h"

#include <algorithm>
#include <cmath>

#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"

namespace ventora {

namespace {

// The ends as their texts read back, so that an end typed back compares
// equal to itself.
double numberOf(const QString& text) {
    return static_cast<double>(Common::ParseNumber(text));
}

double shownNumber(double value) {
    return numberOf(NumberText(value));
}

bool isGas(const QString& unit) {
    return unit == QLatin1String("ppm") || unit == QLatin1String("%");
}

// The outermost word from `from` toward `toward` that inside holds for. The
// words it holds for lie together, so halving between one that is inside and
// one that is not finds the last of them.
double innermostEnd(double from, double toward, const std::function<bool(double)>& inside) {
    if (inside(from)) return from;
    // The search first probes halfway toward `toward`, then `toward` itself, and returns `toward`
    // when neither holds. Example: from 100 toward 0, with words up to 60 inside: 100 fails, 50
    // holds, and halving between 50 and 100 ends at 60.
    double in = from + std::trunc((toward - from) / 2);
    if (!inside(in)) {
        in = toward;
        if (!inside(in)) return toward;
    }
    double out = from;
    while (std::fabs(out - in) > 1) {
        const double middle = in + std::trunc((out - in) / 2);
        (inside(middle) ? in : out) = middle;
    }
    return in;
}

}  // namespace

NumberRange::NumberRange(QString caption, double low, double high, QString unit)
    : m_caption(std::move(caption)),
      m_low(std::min(low, high)),
      m_high(std::max(low, high)),
      m_unit(std::move(unit)) {}

NumberRange NumberRange::ofCell(const QString& caption, const QString& unit, double rawLow,
                                double rawHigh, const std::function<QString(double raw)>& shown,
                                const std::function<double(const QString& text)>& raw) {
    double low = rawLow;
    double high = rawHigh;
    if (raw) {
        // A word counts as inside when its shown text, parsed back through raw, lands within the
        // raw ends. The high end is narrowed first, so the search for the low end stops at it.
        const auto inside = [&](double word) {
            const double back = raw(shown(word));
            return back >= rawLow && back <= rawHigh;
        };
        high = innermostEnd(rawHigh, rawLow, inside);
        low = innermostEnd(rawLow, high, inside);
    }
    // The stored ends are the shown texts read back, not the raw words, so they match what the
    // user sees.
    return {caption, numberOf(shown(low)), numberOf(shown(high)), unit};
}

NumberRange NumberRange::withoutUnit(const QString& caption) {
    NumberRange range(caption, 0, 0);
    range.m_withoutUnit = true;
    return range;
}

NumberRange NumberRange::clamping() const {
    NumberRange range = *this;
    range.m_clamping = true;
    return range;
}

NumberRange NumberRange::wholeNumbers() const {
    NumberRange range = *this;
    range.m_whole = true;
    return range;
}

NumberRange NumberRange::asLevel() const {
    if (m_withoutUnit || !isGas(m_unit)) return *this;
    NumberRange range = *this;
    range.m_low = std::max(m_low, 0.0);
    if (m_unit == QLatin1String("%")) range.m_high = std::min(m_high, 100.0);
    // A capped high below the new low is raised to it: a % range of 150..200 gives 150..150.
    range.m_high = std::max(range.m_low, range.m_high);
    return range;
}

bool NumberRange::within(double typed) const {
    // The typed number is narrowed to float, as ParseNumber's results are, and the ends are
    // compared as their texts read back, so a shown end typed back is accepted.
    const auto single = static_cast<double>(static_cast<float>(typed));
    return single >= shownNumber(m_low) && single <= shownNumber(m_high);
}

bool NumberRange::takes(const QString& text) const {
    return answer(text).has_value();
}

std::optional<double> NumberRange::answer(const QString& text) const {
    if (m_withoutUnit) return std::nullopt;
    const std::optional<double> typed = TypedNumber(text, m_unit);
    // A clamping range skips the bounds check and returns any parsed number; the whole-number
    // check still applies.
    if (!typed || (!m_clamping && !within(*typed))) return std::nullopt;
    if (m_whole && *typed != std::floor(*typed)) return std::nullopt;
    return typed;
}

QString NumberRange::message() const {
    if (m_withoutUnit) return NoUnitRefusalText(m_caption);
    if (m_whole) {
        QString text = m_caption + QStringLiteral(" takes a whole number from ") +
                       NumberText(m_low) + QStringLiteral(" to ") + NumberText(m_high);
        if (!m_unit.isEmpty()) text += QLatin1Char(' ') + m_unit;
        return text;
    }
    return RangeRefusalText(m_caption, NumberText(m_low), NumberText(m_high), m_unit);
}

QString NumberRange::captionOfLabel(const QString& label) {
    // Example: " Speed: " gives "Speed".
    QString caption = label.trimmed();
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return caption.trimmed();
}

}  // namespace ventora
