#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "histora/LogCollection.h"

namespace memlink {
class ISensMem;
}

namespace histora {

// Reads one of a central unit's two logger ring buffers through a connection
// object, cuts it into logs and saves them as text.
class iLogger {
public:
    iLogger();
    ~iLogger();

    // Writes the current logs as text, lines ending in CR LF. Error 2000
    // when there is no file name or there are no logs to write; a file that
    // cannot be written is "Invalid filepath" numbered as the file system's
    // failure (61, 70, 75, 76), the reason and the file on the lines under
    // it. The file that was there then stays as it was.
    bool SaveLogsToFile(const QString& strFilename);

    // The connection object getLogs reads through. Not owned: when it goes
    // away, a later read fails as one before Init does.
    void Init(memlink::ISensMem* SensObj);

    // The logs of the last successful read; an empty collection when there
    // has been none, which from then on is what SaveLogsToFile writes.
    std::shared_ptr<LogCollection> Loggs();

    // Reads logger intLog (0 or 1) and replaces the logs. Failures are shown
    // in message boxes and keep the previous logs; nothing is raised.
    void getLogs(int16_t intLog);

    // Seconds of a logger interval code.
    int32_t GetTWATime(int32_t Value) const;

    // The raw dump of every read: "LoggerData.txt" in the folder of the
    // per-user setting Histora/DumpFolder, by default the data folder.
    static QString dumpFilePath();

private:
    QPointer<memlink::ISensMem> m_sens;
    std::shared_ptr<LogCollection> m_logs;
    std::vector<uint8_t> m_bytes;
    int16_t m_terminationIndex = 0;
};

}  // namespace histora
