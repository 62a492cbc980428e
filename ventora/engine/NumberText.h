#pragma once

#include <QString>

namespace ventora {

// A number as the older device windows show it: the shortest decimal form of
// a Single (at most seven significant digits) with the system's decimal
// separator. ParseNumber reads every such text back.
QString NumberText(double value);

}  // namespace ventora
