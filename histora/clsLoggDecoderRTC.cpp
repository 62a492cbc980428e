/*
 * Turns a clock logger's ring buffer into lists of dated records. getLogs rotates the buffer to
 * start after the write position. FindLogs scans that copy for stamps, follows each stamp's
 * numbered records to the span of one log, and closes erased gaps in the copy. BuildLogs then
 * makes clsLoggItem entries dated from the stamp plus sequence number times interval, so it must
 * get the copy FindLogs changed.
 */
#include "histora/clsLoggDecoderRTC.h"

#include "histora/RtcDate.h"
#include "histora/clsHistoraErrors.h"

namespace histora {

namespace {
constexpr int kTypeRecord = 0;    // data record or first-sample stamp
constexpr int kTypeLogStart = 1;  // log-start stamp
constexpr int kTypeErased = 7;
constexpr uint8_t kErasedByte = 0xFF;
constexpr int64_t kStampLength = 7;
constexpr int kLastSequence = 15;

// Bits 4 to 6 of a header byte: 0xFF gives 7, the erased type.
int typeOf(uint8_t b) {
    return (b >> 4) & 0x07;
}
int sequenceOf(uint8_t b) {
    return b & 0x0F;
}

uint8_t byteAt(const std::vector<uint8_t>& buffer, int64_t i) {
    if (i < 0 || i >= static_cast<int64_t>(buffer.size())) throw VbError::subscriptOutOfRange();
    return buffer[static_cast<size_t>(i)];
}

// Valid ranges of the stamp fields after the header, in field order.
struct FieldRange {
    int low;
    int high;
};
constexpr FieldRange kStampFields[] = {
    {0, 59},  // seconds
    {0, 59},  // minutes
    {0, 23},  // hours
    {1, 31},  // day
    {1, 12},  // month
    {0, 99},  // year within the century 2000
};
}  // namespace

int32_t clsLoggDecoderRTC::BcdToByte(uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

// No span gives no value and leaves earlier logs untouched; m_current holds records met before any
// log-start stamp.
std::optional<clsLoggDecoderRTC::RtcLogList> clsLoggDecoderRTC::getLogs(
    const std::vector<uint8_t>& buffer, int32_t writePosition, int32_t size, int32_t interval) {
    if (size < 0) throw VbError::invalidArgument();
    std::vector<uint8_t> working = UnwrapRecords(buffer, writePosition);
    const std::vector<Pair> pairs = FindLogs(working, size);
    if (pairs.empty()) return std::nullopt;
    m_current = std::make_shared<RtcLog>();
    BuildLogs(working, pairs, size, interval);
    m_current.reset();
    return m_logs;
}

// The copy starts after the write position and ends with it: with 5 bytes and write position 2 the
// order is 3, 4, 0, 1, 2.
std::vector<uint8_t> clsLoggDecoderRTC::UnwrapRecords(const std::vector<uint8_t>& buffer,
                                                      int32_t writePosition) {
    const int64_t count = static_cast<int64_t>(buffer.size());
    if (typeOf(byteAt(buffer, writePosition)) != kTypeErased) {
        clsHistoraErrors::Raise(clsHistoraErrors::ErrorInByteArray);
    }
    std::vector<uint8_t> unwrapped;
    unwrapped.reserve(buffer.size());
    for (int64_t k = 1; k <= count; ++k) {
        unwrapped.push_back(buffer[static_cast<size_t>((writePosition + k) % count)]);
    }
    return unwrapped;
}

// 0 for no stamp, 1 for a first-sample stamp, 2 for a log-start stamp; a field such as seconds
// 0x60, read as 60, rejects the stamp.
int clsLoggDecoderRTC::StampKind(const std::vector<uint8_t>& buffer, int64_t p) {
    // A stamp that would run past the end of the buffer is no stamp.
    if (p < 0 || p + kStampLength > static_cast<int64_t>(buffer.size())) return 0;
    const uint8_t header = buffer[static_cast<size_t>(p)];
    const int type = typeOf(header);
    if (type != kTypeRecord && type != kTypeLogStart) return 0;
    if ((header & 0x7F) != 0x00 && (header & 0x7F) != 0x10) return 0;
    for (int f = 0; f < 6; ++f) {
        const int value = BcdToByte(buffer[static_cast<size_t>(p + 1 + f)]);
        if (value < kStampFields[f].low || value > kStampFields[f].high) return 0;
    }
    return type == kTypeRecord ? 1 : 2;
}

// Walks records of size + 1 bytes and returns the index after the log's last record, or -1; with
// size 2 and records numbered 1 and 2 at p and p + 3, the walk goes on at p + 6.
int64_t clsLoggDecoderRTC::FindLogEnd(std::vector<uint8_t>& buffer, int64_t size, int64_t p,
                                      int expected) {
    for (;;) {
        const int64_t count = static_cast<int64_t>(buffer.size());
        // The data end exactly here: everything before belongs to the log.
        if (p >= count) return count;
        const uint8_t b = buffer[static_cast<size_t>(p)];
        const int type = typeOf(b);
        const int n = sequenceOf(b);
        if (type == kTypeRecord) {
            if (n == expected + 1) {
                // A record whose data bytes run past the end is not there yet.
                if (p + size >= count) return p;
                p += size + 1;
                expected = n;
                continue;
            }
            // After 15, a record numbered 0 ends this log; FindLogs then tests it as the next
            // stamp.
            if (expected == kLastSequence && n == 0) return p;
            return -1;
        }
        if (type == kTypeLogStart) return p;
        if (type == kTypeErased) {
            // An erased gap is removed when the byte after it continues the numbering; at expected
            // 15 it is removed but the log ends.
            if (SkipErasedGap(buffer, p, expected) && expected < kLastSequence) {
                if (p + size >= static_cast<int64_t>(buffer.size())) return p;
                p += size + 1;
                expected += 1;
                continue;
            }
            return p;
        }
        return -1;
    }
}

// Only the low nibble is tested: with expected 3, bytes FF FF 04 lose both FF bytes and 04 moves
// to p.
bool clsLoggDecoderRTC::SkipErasedGap(std::vector<uint8_t>& buffer, int64_t p, int expected) {
    const int64_t count = static_cast<int64_t>(buffer.size());
    int64_t q = p;
    while (q < count && buffer[static_cast<size_t>(q)] == kErasedByte) ++q;
    // Erased bytes up to the end: the newest log simply ends here.
    if (q >= count) return false;
    const int n = sequenceOf(buffer[static_cast<size_t>(q)]);
    if (n != expected + 1 && !(expected == kLastSequence && n == 0)) return false;
    buffer.erase(buffer.begin() + p, buffer.begin() + q);
    return true;
}

// A stamp leading to no end is passed a byte at a time; a log-start stamp at 10, size 2, records
// at 17 and 20 and the next stamp at 23 give the pair (10, 22).
std::vector<clsLoggDecoderRTC::Pair> clsLoggDecoderRTC::FindLogs(std::vector<uint8_t>& buffer,
                                                                 int64_t size) {
    std::vector<Pair> pairs;
    int64_t p = 0;
    while (p < static_cast<int64_t>(buffer.size()) - 1) {
        const int kind = StampKind(buffer, p);
        if (kind == 0) {
            ++p;
            continue;
        }
        int64_t e = -1;
        if (kind == 1) {
            // The first sample must be there whole.
            if (p + kStampLength + size <= static_cast<int64_t>(buffer.size())) {
                e = FindLogEnd(buffer, size, p + kStampLength + size, 0);
            }
        } else {
            e = FindLogEnd(buffer, size, p + kStampLength, 0);
        }
        if (e > 0) {
            pairs.emplace_back(p, e - 1);
            p = e;
        } else {
            ++p;
        }
    }
    return pairs;
}

void clsLoggDecoderRTC::BuildLogs(const std::vector<uint8_t>& buffer,
                                  const std::vector<Pair>& pairs, int64_t size, int32_t interval) {
    for (const auto& [s, l] : pairs) {
        const QDateTime date = StampDate(buffer, s);
        int64_t d;
        // A first-sample stamp's own sample, from byte s + 7, joins the current log; a log-start
        // stamp appends that log and opens a new one.
        if (typeOf(byteAt(buffer, s)) == kTypeRecord) {
            AddLoggItem(buffer, s + kStampLength - 1, size, date);
            d = s + kStampLength + size;
        } else {
            AppendLog();
            m_current = std::make_shared<RtcLog>();
            d = s + kStampLength;
        }
        while (d <= l) {
            const int n = sequenceOf(byteAt(buffer, d));
            // Stamp 10:00:00, interval 60 and record number 3 give 10:03:00.
            AddLoggItem(buffer, d, size, date.addSecs(static_cast<qint64>(n) * interval));
            d += size + 1;
        }
    }
    // The last log is always appended, so each decoding call adds at least one entry.
    AppendLog();
}

QDateTime clsLoggDecoderRTC::StampDate(const std::vector<uint8_t>& buffer, int64_t s) {
    const auto field = [&](int i) { return BcdToByte(byteAt(buffer, s + i)); };
    // A stamp that passes StampKind but names no date, such as day 31 of month 2, is dated
    // 1899-12-30.
    return clockDate(field(6), field(5), field(4), field(3), field(2), field(1))
        .value_or(zeroDate());
}

void clsLoggDecoderRTC::AddLoggItem(const std::vector<uint8_t>& buffer, int64_t d, int64_t size,
                                    const QDateTime& date) {
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(size));
    for (int64_t i = 1; i <= size; ++i) data.push_back(byteAt(buffer, d + i));
    auto item = std::make_shared<clsLoggItem>();
    item->setIDate(date);
    item->setIDataArray(data);
    m_current->Add(item);
}

void clsLoggDecoderRTC::AppendLog() {
    // Created on first append; later calls add to the same list.
    if (!m_logs) m_logs.emplace();
    m_logs->push_back(m_current);
}

}  // namespace histora
