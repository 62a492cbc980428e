#pragma once

#include <QDateTime>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/KeyedCollection.h"
#include "histora/clsLoggItem.h"

namespace histora {

// Decodes the ring buffer of a logger that writes real-time-clock stamps:
// log-start and first-sample stamps followed by numbered data records.
class clsLoggDecoderRTC {
public:
    using RtcLog = KeyedCollection<clsLoggItem>;
    using RtcLogList = std::vector<std::shared_ptr<RtcLog>>;

    // Decodes buffer, whose byte at writePosition is the erased byte the
    // logger writes next; size is the number of data bytes per record and
    // interval the seconds between records. Returns every log found so far by
    // this decoder (the list grows with each call), or no value when this
    // buffer holds no log. Error 8001 when the byte at the write position is
    // not erased, 9 when the write position lies outside the buffer, 5 for a
    // negative size.
    std::optional<RtcLogList> getLogs(const std::vector<uint8_t>& buffer, int32_t writePosition,
                                      int32_t size, int32_t interval);

    // A binary-coded decimal byte: high nibble tens, low nibble units; nibbles
    // above 9 are taken as they are (&H9A gives 100).
    static int32_t BcdToByte(uint8_t value);

private:
    using Pair = std::pair<int64_t, int64_t>;  // first and last byte of a log

    static std::vector<uint8_t> UnwrapRecords(const std::vector<uint8_t>& buffer,
                                              int32_t writePosition);
    static int StampKind(const std::vector<uint8_t>& buffer, int64_t p);
    static int64_t FindLogEnd(std::vector<uint8_t>& buffer, int64_t size, int64_t p, int expected);
    static bool SkipErasedGap(std::vector<uint8_t>& buffer, int64_t p, int expected);
    static std::vector<Pair> FindLogs(std::vector<uint8_t>& buffer, int64_t size);
    void BuildLogs(const std::vector<uint8_t>& buffer, const std::vector<Pair>& pairs, int64_t size,
                   int32_t interval);
    static QDateTime StampDate(const std::vector<uint8_t>& buffer, int64_t s);
    void AddLoggItem(const std::vector<uint8_t>& buffer, int64_t d, int64_t size,
                     const QDateTime& date);
    void AppendLog();

    std::shared_ptr<RtcLog> m_current;
    std::optional<RtcLogList> m_logs;
};

}  // namespace histora
