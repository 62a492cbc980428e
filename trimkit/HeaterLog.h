#pragma once

#include <QDate>
#include <QString>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

// The text log of one heater calibration: "COHeaterCal <ISO date>.txt" in the
// folder of the per-user setting; a later run on the same day gets a name of
// its own (" (2)", " (3)" ...) and never overwrites an earlier log. Lines end
// in CR LF; the file is closed after every line.
class HeaterLog {
public:
    // Creates the file with its header: an empty line, 22 hyphens, the
    // serial number, 22 hyphens. A folder that is missing is error 75; a file
    // that cannot be written gives the file system's error (61 for a full
    // disk) and is not left behind.
    static HeaterLog create(const QString& folder, const QDate& date, const QString& serialNr);

    // Appends one reading line: reading, setting, upper and lower limit,
    // separated by tabs. A line that cannot be written whole gives the file
    // system's error and leaves the log as it was.
    void append(int32_t reading, int32_t setting, int32_t upper, int32_t lower) const;

    const QString& path() const { return m_path; }

    // The first free name for the date in the folder.
    static QString freePath(const QString& folder, const QDate& date);

private:
    explicit HeaterLog(QString path) : m_path(std::move(path)) {}
    void write(const QString& text) const;

    QString m_path;
};

}  // namespace TRIMKIT_NS
