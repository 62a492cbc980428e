#include "histora/iLogger.h"

#include <QDir>
#include <cstdint>

#include "common/FileWriter.h"
#include "common/VbMath.h"
#include "histora/clsHistoraErrors.h"
#include "histora/clsLoggDecoder.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"

namespace histora {

namespace {
using memlink::voArrayNode;

constexpr int kCancelError = 32755;
constexpr int kDeviceLoggerError = 1208;
// Bits 0, 1 and 3 of the status stay while a buffer is read; bit 2 stops the logger writing.
constexpr int32_t kStatusMaskDuringRead = 0xB;
constexpr int32_t kLoggerOnBits = 0x3;
constexpr int32_t kWritePositionBase = 802;
constexpr int32_t kWritePositionStride = 8;

const QString kStatusKey = QStringLiteral("raRegStat_10");
// Follows the error's text when the logger could not be switched on again.
const QString kTurnedOff = QStringLiteral(
    "\n\r\n\rLogger is now turned off!\n\rTo turn it on again: exit program and restart sensor.");
const QByteArray kLineEnd("\r\n");

// A file the export could not write: "Invalid filepath" with what the
// technician can do something about under it, the reason and the file,
// numbered as the file system's failure (61 disk full, 70 no permission,
// 75 a folder in the way, 76 no such folder), so that a caller can tell
// them apart.
VbError exportError(const VbError& cause, const QString& path) {
    QString reason;
    switch (cause.number()) {
        case 61:
            reason = QStringLiteral("The disk is full.");
            break;
        case 70:
            reason = QStringLiteral(
                "No permission to write the file: it is read-only, or the "
                "folder may not be written.");
            break;
        case 75:
            reason =
                QStringLiteral("The name is that of a folder, or the file cannot be replaced.");
            break;
        case 76:
            reason = QStringLiteral("The folder does not exist.");
            break;
        default:
            reason = cause.text();
            break;
    }
    return VbError(cause.number(),
                   clsHistoraErrors::error(clsHistoraErrors::InvalidFilepath).text() +
                       QLatin1Char('\n') + reason + QLatin1Char('\n') +
                       QDir::toNativeSeparators(path));
}

std::shared_ptr<voArrayNode> node(memlink::ISensMem& sens, const QString& key) {
    QString parent;
    return sens.ArrayLevel()->GetNode(key, parent);
}

// Seconds of the interval codes, one row per range of codes. A row with
// seconds -1 takes (8 + code mod 8) x 2^(code div 8 - 3).
struct TwaRow {
    int32_t from;
    int32_t to;
    int32_t seconds;
};
// clang-format off
constexpr TwaRow kTwaTimes[] = {
    {INT32_MIN, 0, 0},  // 0 and below; 128 and above find no row and give 0 too
    {1, 7, 1},
    {8, 11, 2},
    {12, 15, 3},
    {16, 17, 4},
    {18, 19, 5},
    {20, 21, 6},
    {22, 23, 7},
    {24, 127, -1},
};
// clang-format on

}  // namespace

iLogger::iLogger() = default;
iLogger::~iLogger() = default;

void iLogger::Init(memlink::ISensMem* SensObj) {
    m_sens = SensObj;
}

std::shared_ptr<LogCollection> iLogger::Loggs() {
    if (!m_logs) m_logs = std::make_shared<LogCollection>();
    return m_logs;
}

QString iLogger::dumpFilePath() {
    // The data folder is made where it is used: a folder of the setting's
    // own leaves none behind.
    QString folder = UserSettings::GetSetting(QStringLiteral("Histora"),
                                              QStringLiteral("DumpFolder"), QString());
    if (folder.isEmpty()) folder = AppPaths::dataFolder();
    return QDir(folder).filePath(QStringLiteral("LoggerData.txt"));
}

void iLogger::getLogs(int16_t intLog) {
    const QString n = QString::number(intLog);
    std::shared_ptr<voArrayNode> status;
    int32_t savedStatus = 0;
    bool statusKnown = false;
    bool statusRestored = false;
    // What was read goes to the dump, also when the read fails half-way. The
    // dump is for diagnosis only: one that cannot be written never fails the
    // read, and the previous dump then stays as it was.
    QByteArray dump;
    bool dumped = false;
    const auto writeDump = [&] {
        if (dumped || dump.isEmpty()) return;
        dumped = true;
        try {
            FileWriter::replace(dumpFilePath(), dump);
        } catch (const VbError&) {
        }
    };
    try {
        if (!m_sens) throw VbError::objectNotSet();
        memlink::ISensMem& sens = *m_sens;

        status = node(sens, kStatusKey);
        savedStatus = status->Value(true);
        statusKnown = true;
        status->setValue(savedStatus & kStatusMaskDuringRead, true);

        const int32_t start = node(sens, QStringLiteral("eaLoggBufferPtr_") + n)->Value(false);
        const int32_t words = node(sens, QStringLiteral("eaLoggBufferSize_") + n)->Value(false);
        const int32_t byteCount = vb::ToInteger(2 * static_cast<int64_t>(words));
        // A logger without a buffer holds no log, which is no failure; a read
        // of no bytes would read the whole EEPROM.
        if (byteCount == 0) {
            status->setValue(savedStatus, true);
            statusRestored = true;
            m_logs = std::make_shared<LogCollection>();
            m_bytes.clear();
            m_terminationIndex = 0;
            return;
        }

        const auto adress = sens.AdressLevel();
        adress->ReadFromSensor(start, byteCount, memlink::voEEPROM, memlink::voReadFromSensor);

        const auto dumpLine = [&](const QString& text) { dump += text.toLatin1() + kLineEnd; };
        std::vector<uint8_t> bytes;
        bytes.reserve(static_cast<size_t>(byteCount));
        for (int32_t i = 0; i < byteCount; i += 2) {
            const int32_t high = adress->Value(start + i, 1, memlink::voEEPROM, false);
            const int32_t low = adress->Value(start + i + 1, 1, memlink::voEEPROM, false);
            bytes.push_back(static_cast<uint8_t>(high));
            bytes.push_back(static_cast<uint8_t>(low));
            dumpLine(QString::number(high * 256 + low));
        }
        const int32_t writePosition =
            adress->Value(kWritePositionBase + kWritePositionStride * intLog, 2, memlink::voRAM,
                          true, 0, memlink::voLSByteAtHighAdress);
        const int32_t index = writePosition - start;
        dumpLine(QStringLiteral("Termination byte index = ") + QString::number(index));
        writeDump();
        clsLoggDecoder::CheckTerminationIndex(byteCount, index);

        status->setValue(savedStatus, true);
        statusRestored = true;

        m_logs = clsLoggDecoder::getLogs(bytes, index);
        m_bytes = std::move(bytes);
        m_terminationIndex = static_cast<int16_t>(index);
    } catch (const VbError& e) {
        writeDump();
        // The status is put back wherever the link still works; the logger
        // stays off only when even that fails.
        bool restoreFailed = false;
        if (statusKnown && !statusRestored) {
            try {
                status->setValue(savedStatus, true);
            } catch (const VbError&) {
                restoreFailed = true;
            }
        }
        const bool loggerLeftOff = restoreFailed && (savedStatus & kLoggerOnBits) == kLoggerOnBits;

        const QString loggerError = clsHistoraErrors::error(clsHistoraErrors::LoggerError).text();
        QString message;
        if (e.number() == kDeviceLoggerError) {
            message = e.text();
        } else if (e.number() != kCancelError || loggerLeftOff) {
            message = loggerError;
        }
        if (loggerLeftOff) message += kTurnedOff;
        if (!message.isEmpty()) {
            Dialogs::current().messageBox(message, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        }
    }
}

bool iLogger::SaveLogsToFile(const QString& strFilename) {
    // Nothing is touched until there is something to write: a failed export
    // keeps the file that was there.
    if (strFilename.isEmpty() || !m_logs)
        clsHistoraErrors::Raise(clsHistoraErrors::InvalidFilepath);
    QByteArray text;
    const auto writeLine = [&](const QString& line) { text += line.toLatin1() + kLineEnd; };
    int i = 1;
    for (const auto& log : *m_logs) {
        writeLine(QStringLiteral("Log ") + QString::number(i++));
        if (log->size() == 1 && log->front() == kEmptyLogMarker) {
            writeLine(QStringLiteral("Empty log"));
        } else {
            for (const int32_t value : *log) writeLine(QString::number(value));
        }
        writeLine(QString());
    }
    try {
        FileWriter::replace(strFilename, text);
    } catch (const VbError& e) {
        throw exportError(e, strFilename);
    }
    return true;
}

int32_t iLogger::GetTWATime(int32_t Value) const {
    for (const TwaRow& row : kTwaTimes) {
        if (Value < row.from || Value > row.to) continue;
        if (row.seconds >= 0) return row.seconds;
        return (8 + Value % 8) * (1 << (Value / 8 - 3));
    }
    return 0;
}

}  // namespace histora
