#pragma once

#include <QString>
#include <functional>

namespace ventora::kit {

// The values a setting box takes: what its cell can hold, seen through the
// box's conversion, with the caption and unit the technician reads. A typed
// value outside is refused whole rather than wrapped, cut to the cell's bits
// or clamped, so that what reaches the device is what the box showed.
class SettingRange {
public:
    SettingRange(QString caption, double low, double high, QString unit = QString());

    // The ends the box shows for the lowest and highest word its cell holds
    // (shown gives the box's text of a raw word); a falling conversion
    // swaps them. Where the box shows fewer digits than its word has, the
    // text of an end may read back (raw gives the word a typed text stores)
    // as a word past it: the end then moves inward to the last text that
    // reads back inside.
    static SettingRange ofCell(const QString& caption, const QString& unit, double rawLow,
                               double rawHigh, const std::function<QString(double raw)>& shown,
                               const std::function<double(const QString& text)>& raw = {});

    // A box whose channel has no unit to read a typed value in: it takes
    // none, and says why.
    static SettingRange withoutUnit(const QString& caption);

    // A gas concentration shown in % cannot pass 0..100, whatever its cell
    // holds.
    SettingRange keptToPercent() const;

    // The same ends for a box whose text must be a number (digits with at
    // most one decimal point and a leading minus), since its window reads
    // nothing else.
    SettingRange numbersOnly() const;

    // Whether the box's text, read as the windows read their boxes, lies
    // within the ends.
    bool takes(const QString& text) const;
    // "<caption> takes <low> to <high> <unit>".
    QString message() const;

    const QString& caption() const { return m_caption; }
    double low() const { return m_low; }
    double high() const { return m_high; }
    const QString& unit() const { return m_unit; }

    // A row's caption as a label shows it ("CO2 MAIN ALARM:"), without the
    // colon that leads to its box.
    static QString captionOfLabel(const QString& label);

private:
    QString m_caption;
    double m_low;
    double m_high;
    QString m_unit;
    bool m_withoutUnit = false;
    bool m_numbersOnly = false;
};

}  // namespace ventora::kit
