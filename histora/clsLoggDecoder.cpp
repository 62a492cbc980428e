#include "histora/clsLoggDecoder.h"

#include <QString>
#include <algorithm>

#include "histora/clsHistoraErrors.h"

namespace histora {

namespace {
void addLog(LogCollection& logs, LogData log) {
    const QString key = QStringLiteral("Log") + QString::number(logs.Count());
    logs.Add(std::make_shared<LogData>(std::move(log)), key);
}
}  // namespace

std::shared_ptr<LogCollection> clsLoggDecoder::getLogs(const std::vector<uint8_t>& bytes,
                                                       int32_t terminationIndex) {
    CheckTerminationIndex(static_cast<int32_t>(bytes.size()), terminationIndex);
    return SplitLogs(UnwrapBuffer(bytes, terminationIndex));
}

void clsLoggDecoder::CheckTerminationIndex(int32_t byteCount, int32_t terminationIndex) {
    if (terminationIndex < 0 || terminationIndex % 2 != 0 || terminationIndex > byteCount - 2) {
        clsHistoraErrors::Raise(clsHistoraErrors::LoggerError);
    }
}

std::vector<uint8_t> clsLoggDecoder::UnwrapBuffer(const std::vector<uint8_t>& bytes,
                                                  int32_t terminationIndex) {
    const int64_t count = static_cast<int64_t>(bytes.size());
    int64_t start = static_cast<int64_t>(terminationIndex) + 2;
    if (start > count - 1) start = 0;
    if (start < 0 || count < 2) throw VbError::subscriptOutOfRange();

    std::vector<uint8_t> unwrapped;
    unwrapped.reserve(static_cast<size_t>(count - 2));
    int64_t i = start;
    while (static_cast<int64_t>(unwrapped.size()) < count - 2) {
        unwrapped.push_back(bytes[static_cast<size_t>(i)]);
        i = (i + 1) % count;
    }
    return unwrapped;
}

std::shared_ptr<LogCollection> clsLoggDecoder::SplitLogs(const std::vector<uint8_t>& unwrapped) {
    auto logs = std::make_shared<LogCollection>();
    // Gathered newest first, since the walk runs from the newest word back.
    LogData gathered;
    for (int64_t k = static_cast<int64_t>(unwrapped.size()) - 2; k >= 0; k -= 2) {
        const int32_t word =
            unwrapped[static_cast<size_t>(k)] * 256 + unwrapped[static_cast<size_t>(k + 1)];
        if (word == kErasedWord) continue;
        if (word == kLogStartWord) {
            if (gathered.empty()) {
                addLog(*logs, LogData{kEmptyLogMarker});
            } else {
                std::reverse(gathered.begin(), gathered.end());
                addLog(*logs, std::move(gathered));
            }
            gathered = LogData();
            continue;
        }
        gathered.push_back(word);
    }
    // What lies before the oldest start word is the tail of a log whose start
    // the ring has overwritten. It is kept in time order like the others, and
    // left out when there is none, so that no value appears that the device
    // never logged.
    if (!gathered.empty()) {
        std::reverse(gathered.begin(), gathered.end());
        addLog(*logs, std::move(gathered));
    }
    return logs;
}

std::vector<uint8_t> clsLoggDecoder::bytesFromWords(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    bytes.reserve(words.size() * 2);
    for (const uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return bytes;
}

}  // namespace histora
