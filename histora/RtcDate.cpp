#include "histora/RtcDate.h"

namespace histora {

QDateTime zeroDate() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

std::optional<QDateTime> clockDate(int year, int month, int day, int hours, int minutes,
                                   int seconds) {
    // Each field is written with two digits into a date text; a field of
    // three digits makes a text that names no date.
    if (year < 0 || year > 99) return std::nullopt;
    const QDate date(2000 + year, month, day);
    const QTime time(hours, minutes, seconds);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace histora
