#pragma once

#include <QString>

namespace ventora {

// A number as the older device windows show it: the shortest decimal form of
// a Single (at most seven significant digits) with the system's decimal
// separator. ParseNumber reads every such text back.
QString NumberText(double value);

// What a box or an answer that refuses a value says: "<what> takes <low> to
// <high> <unit>", the ends in the texts the caller shows them with.
QString RangeRefusalText(const QString& what, const QString& low, const QString& high,
                         const QString& unit);

// What a box refuses every value with when the channel it reads its value in
// has no unit: "<what> takes no value: its channel has no unit to take one in".
QString NoUnitRefusalText(const QString& what);

}  // namespace ventora
