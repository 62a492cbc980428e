/*
 * Writes heater-calibration logs. create picks an unused name for the date, writes the header
 * block and returns a log bound to that path. append then adds tab-separated reading lines, each
 * passed through FileWriter::append in the local 8-bit encoding.
 */
#include "trimkit/HeaterLog.h"

#include <QDir>
#include <QFileInfo>

#include "common/FileErrors.h"
#include "common/FileWriter.h"

namespace TRIMKIT_NS {

namespace {

const QString kRule = QString(22, QLatin1Char('-'));
const QString kEol = QStringLiteral("\r\n");

}  // namespace

QString HeaterLog::freePath(const QString& folder, const QDate& date) {
    const QDir dir(folder);
    const QString stem = QStringLiteral("COHeaterCal ") + date.toString(Qt::ISODate);
    QString path = dir.filePath(stem + QStringLiteral(".txt"));
    // The bare name is tried first and numbering starts at 2, so a folder that already holds the
    // bare file and " (2)" gets " (3)".
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = dir.filePath(stem + QStringLiteral(" (%1).txt").arg(n));
    }
    return path;
}

HeaterLog HeaterLog::create(const QString& folder, const QDate& date, const QString& serialNr) {
    if (!QFileInfo(folder).isDir()) throw FileErrors::pathFileAccess();
    HeaterLog log(freePath(folder, date));
    log.write(QString() + kEol + kRule + kEol + serialNr + kEol + kRule + kEol);
    return log;
}

void HeaterLog::append(int32_t reading, int32_t setting, int32_t upper, int32_t lower) const {
    write(QStringLiteral("%1\t%2\t%3\t%4").arg(reading).arg(setting).arg(upper).arg(lower) + kEol);
}

void HeaterLog::write(const QString& text) const {
    FileWriter::append(m_path, text.toLocal8Bit());
}

}  // namespace TRIMKIT_NS
