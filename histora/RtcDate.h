#pragma once

#include <QDateTime>
#include <optional>

namespace histora {

// Date-times read from a logger's clock carry no zone: they are kept as UTC
// date-times so that adding record intervals never meets a daylight-saving
// gap.

// The date-time 0 of the libraries' date values: 1899-12-30 00:00:00.
QDateTime zeroDate();

// The date-time of clock fields (year within the century 2000), or no value
// when the fields name no date or time.
std::optional<QDateTime> clockDate(int year, int month, int day, int hours, int minutes,
                                   int seconds);

}  // namespace histora
