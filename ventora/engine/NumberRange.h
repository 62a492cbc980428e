#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace ventora {

// The values a typed number may take, with the caption and unit the
// technician reads: what a setting box, a calibration answer and a dialog's
// value are held against. A value outside is refused whole rather than
// wrapped, cut to the cell's bits or clamped, so that what reaches the device
// is what was typed.
class NumberRange {
public:
    // The ends in either order.
    NumberRange(QString caption, double low, double high, QString unit = QString());

    // What a cell holding the words rawLow..rawHigh takes, seen through its
    // conversion (shown gives the text of a word), in either direction: a
    // falling conversion swaps the ends. Where the texts show fewer digits
    // than the word has, the text of an end may read back (raw gives the word
    // a typed text stores) as a word past it: the end then moves inward to
    // the outermost word whose text reads back inside. The conversions never
    // turn back, so that word is found by halving.
    static NumberRange ofCell(const QString& caption, const QString& unit, double rawLow,
                              double rawHigh, const std::function<QString(double raw)>& shown,
                              const std::function<double(const QString& text)>& raw = {});

    // A box whose channel has no unit to read a typed value in: it takes
    // none, and says why.
    static NumberRange withoutUnit(const QString& caption);

    // The same ends for a box whose commit itself brings a number past an
    // end to that end (a network ID to 29): it takes every number, and
    // refuses with the ends only a text that is none.
    NumberRange clamping() const;

    // The same ends for a box that takes only whole numbers (a network ID):
    // a fraction within the ends is refused too, and the message says so.
    NumberRange wholeNumbers() const;

    // A level or a concentration of what a channel measures: a gas (ppm or
    // %) is never below 0, and a % never above 100, whatever its cell could
    // hold. A difference or a range keeps its cell's ends, also below 0, and
    // so does a temperature.
    NumberRange asLevel() const;

    // Whether a box's text is a number as it stands, the unit aside
    // (TypedNumber), within the ends.
    bool takes(const QString& text) const;
    // The number of an answer or a dialog's value read as a box's text is,
    // when it lies within the ends; nothing otherwise.
    std::optional<double> answer(const QString& text) const;
    // "<caption> takes <low> to <high> <unit>" (RangeRefusalText); for whole
    // numbers "<caption> takes a whole number from <low> to <high> <unit>".
    QString message() const;

    const QString& caption() const { return m_caption; }
    double low() const { return m_low; }
    double high() const { return m_high; }
    const QString& unit() const { return m_unit; }

    // A row's caption as a label shows it ("CO2 MAIN ALARM:"), without the
    // colon that leads to its box.
    static QString captionOfLabel(const QString& label);

private:
    bool within(double typed) const;

    QString m_caption;
    double m_low;
    double m_high;
    QString m_unit;
    bool m_withoutUnit = false;
    bool m_clamping = false;
    bool m_whole = false;
};

}  // namespace ventora
