/*
 * A SettingRange holds a caption, ordered low and high ends and a unit, judges typed text against
 * those ends, and builds the refusal message. Ends and typed text are compared only after passing
 * through the same number reading. ofCell narrows raw cell bounds to values that survive display
 * and read-back, withoutUnit refuses every text, keptToPercent clamps a percent range, and
 * numbersOnly also demands plain numeric text.
 */
#include "ventora/kit/SettingRange.h"

#include <QRegularExpression>
#include <algorithm>

#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"

namespace ventora::kit {

namespace {

// Both the ends and the typed text go through the same reading, so that an
// end typed back compares equal to itself.
double numberOf(const QString& text) {
    return static_cast<double>(Common::ParseNumber(text));
}

// The end as the box would show it, not the stored double, is what typed text is compared with.
double shownNumber(double value) {
    return numberOf(NumberText(value));
}

bool isNumberText(const QString& text) {
    // Accepts an optional minus, digits with a point or comma decimal, or a leading point: "-3,5",
    // ".5" and "12." pass; "+2" and "1e3" do not.
    static const QRegularExpression number(
        QStringLiteral("^\\s*-?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    return number.match(text).hasMatch();
}

}  // namespace

// Reversed ends are swapped: (10, 2) gives 2..10.
SettingRange::SettingRange(QString caption, double low, double high, QString unit)
    : m_caption(std::move(caption)),
      m_low(std::min(low, high)),
      m_high(std::max(low, high)),
      m_unit(std::move(unit)) {}

SettingRange SettingRange::ofCell(const QString& caption, const QString& unit, double rawLow,
                                  double rawHigh, const std::function<QString(double raw)>& shown,
                                  const std::function<double(const QString& text)>& raw) {
    double low = rawLow;
    double high = rawHigh;
    // Each end steps one raw unit inward until its shown text, read back, lands inside the raw
    // bounds. If 255 read back gave 256, high would become 254 and be tested again. The loops stop
    // when the ends meet. Without raw, the ends stay unchanged.
    if (raw) {
        const auto inside = [&](double word) {
            const double back = raw(shown(word));
            return back >= rawLow && back <= rawHigh;
        };
        while (high > low && !inside(high)) high -= 1;
        while (low < high && !inside(low)) low += 1;
    }
    return {caption, numberOf(shown(low)), numberOf(shown(high)), unit};
}

SettingRange SettingRange::withoutUnit(const QString& caption) {
    // The 0..0 ends have no effect, because takes refuses every text for this range.
    SettingRange range(caption, 0, 0);
    range.m_withoutUnit = true;
    return range;
}

SettingRange SettingRange::keptToPercent() const {
    // Only a "%" unit is clamped: -5..120 % becomes 0..100.
    if (m_unit != QLatin1String("%")) return *this;
    return {m_caption, std::max(m_low, 0.0), std::min(m_high, 100.0), m_unit};
}

SettingRange SettingRange::numbersOnly() const {
    SettingRange range = *this;
    range.m_numbersOnly = true;
    return range;
}

bool SettingRange::takes(const QString& text) const {
    if (m_withoutUnit) return false;
    if (m_numbersOnly && !isNumberText(text)) return false;
    const double typed = numberOf(text);
    return typed >= shownNumber(m_low) && typed <= shownNumber(m_high);
}

QString SettingRange::message() const {
    if (m_withoutUnit) return NoUnitRefusalText(m_caption);
    return RangeRefusalText(m_caption, NumberText(m_low), NumberText(m_high), m_unit);
}

QString SettingRange::captionOfLabel(const QString& label) {
    QString caption = label.trimmed();
    // "Gain: " is trimmed to "Gain:", loses its colon, and becomes "Gain".
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return caption.trimmed();
}

}  // namespace ventora::kit
