#pragma once

#include <QString>
#include <optional>

namespace ventora {

// A number as the older device windows show it: the shortest decimal form of
// a Single (at most seven significant digits) with the system's decimal
// separator. ParseNumber reads every such text back.
QString NumberText(double value);

// A number the technician typed (a setting box, a calibration answer, a
// dialog's value): "," and "." are both the decimal point, whatever the
// desktop's language, so "23.000" is 23 and never twenty-three thousand.
// Nothing when the text is not a number as it stands: a leading "-" or "+",
// digits with at most one decimal point, blanks around them. Where it gives
// a number, ParseNumber reads the same one.
std::optional<double> TypedNumber(const QString& text);
// The same for a box or an answer that shows its unit beside it: the unit
// may follow the number ("0,9 %"; a temperature's with or without its
// degree sign), and no other text may.
std::optional<double> TypedNumber(const QString& text, const QString& unit);

// A network ID typed into an ID box (the start dialog's, a window's, the
// M7310's ID dialog): a number as it stands (TypedNumber) that is whole
// ("5", "+5" and "5,0" are 5) and within low..high (common/NetworkId.h).
// Nothing for any other text: a fraction ("4.5", "5,4") is no ID, and is
// not rounded to one.
std::optional<int> TypedNetworkId(const QString& text, int low, int high);

// What a box or an answer that refuses a value says: "<what> takes <low> to
// <high> <unit>", the ends in the texts the caller shows them with.
QString RangeRefusalText(const QString& what, const QString& low, const QString& high,
                         const QString& unit);

// What a box refuses every value with when the channel it reads its value in
// has no unit: "<what> takes no value: its channel has no unit to take one in".
QString NoUnitRefusalText(const QString& what);

}  // namespace ventora
