/*
 * Checks the RTC log decoder against small hand-built byte rings in which BCD time stamps are
 * followed by records made of a sequence byte and a fixed number of data bytes. The helpers build
 * stamps and records and join them. decoded() turns the decoder's optional list into plain vectors
 * of date and bytes, so whole results compare with ==. Each test passes the ring, the write
 * position, the data bytes per record and the seconds between records. The expected dates show
 * that record n is dated n intervals after its log-start stamp. A decoder keeps what its earlier
 * calls found, so most tests build a fresh one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "histora/RtcDate.h"
#include "histora/clsHistoraErrors.h"
#include "histora/clsLoggDecoderRTC.h"

using histora::clsLoggDecoderRTC;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds an expected date in UTC from calendar fields.
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// 2009-03-14 10:20:30 with the given header.
Bytes stamp(uint8_t header) {
    // The fields after the header are BCD seconds, minutes, hours, day, month and year. The
    // minutes byte is the one the continuation and out-of-range tests change.
    return {header, 0x30, 0x20, 0x10, 0x14, 0x03, 0x09};
}
// Data bytes from &HA0 up can never be read as a stamp field, so no stamp is
// seen inside the test's records.
Bytes record(uint8_t sequence, uint8_t fill, int size = 4) {
    // The sequence byte comes first and the data bytes count up from fill, so record(2, 0xB0)
    // gives 02 B0 B1 B2 B3.
    Bytes r{sequence};
    for (int i = 0; i < size; ++i) r.push_back(static_cast<uint8_t>(fill + i));
    return r;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Item {
    QDateTime date;
    Bytes data;
    bool operator==(const Item&) const = default;
};
using Log = std::vector<Item>;

// An absent list and a list with no logs both come out empty here, so tests that must tell them
// apart call has_value() directly.
std::vector<Log> decoded(const std::optional<clsLoggDecoderRTC::RtcLogList>& list) {
    std::vector<Log> out;
    if (!list) return out;
    for (const auto& log : *list) {
        Log l;
        for (const auto& item : *log) l.push_back({item->IDate(), item->IDataArray()});
        out.push_back(l);
    }
    return out;
}

// Uses a fresh decoder with 4 data bytes per record and 60 seconds between records. It passes only
// if getLogs throws a VbError with the given number.
void expectError(const Bytes& buffer, int32_t writePosition, int number) {
    clsLoggDecoderRTC decoder;
    try {
        decoder.getLogs(buffer, writePosition, 4, 60);
        ADD_FAILURE() << "decoded";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), number);
    }
}

TEST(clsLoggDecoderRTC, BcdToByteTakesNibblesAsTheyAre) {
    EXPECT_EQ(clsLoggDecoderRTC::BcdToByte(0x59), 59);
    EXPECT_EQ(clsLoggDecoderRTC::BcdToByte(0x23), 23);
    // The low nibble 0xA is used as 10 without any check: 9 * 10 + 10 = 100.
    EXPECT_EQ(clsLoggDecoderRTC::BcdToByte(0x9A), 100);
    EXPECT_EQ(clsLoggDecoderRTC::BcdToByte(0x00), 0);
}

TEST(clsLoggDecoderRTC, LogStartStampWithTwoRecordsAtEitherWritePosition) {
    const Bytes ring = cat({{0x7F}, stamp(0x10), record(1, 0xA0), record(2, 0xB0)});
    ASSERT_EQ(ring.size(), 18u);
    // The log-start stamp yields an empty log ahead of the log it opens. Record 1 is dated
    // 10:20:30 + 60 s = 10:21:30, and record 2 is dated 10:22:30.
    const std::vector<Log> expected = {
        {},
        {{at(2009, 3, 14, 10, 21, 30), {0xA0, 0xA1, 0xA2, 0xA3}},
         {at(2009, 3, 14, 10, 22, 30), {0xB0, 0xB1, 0xB2, 0xB3}}},
    };
    clsLoggDecoderRTC atStart;
    EXPECT_EQ(decoded(atStart.getLogs(ring, 0, 4, 60)), expected);

    Bytes rotated = ring;
    // Moving the first byte to the end, and the write position from 0 to 17, must give the same
    // logs, because decoding starts just after the write position and wraps round the ring.
    std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    ASSERT_EQ(rotated.back(), 0x7F);
    clsLoggDecoderRTC atEnd;
    EXPECT_EQ(decoded(atEnd.getLogs(rotated, 17, 4, 60)), expected);
}

TEST(clsLoggDecoderRTC, HeaderBitSevenIsNotExamined) {
    // &H90 is a log-start stamp, &H80 a first-sample stamp.
    clsLoggDecoderRTC logStart;
    // Header 0x90 is decoded like 0x10: an empty log comes first, then the log holding the record.
    EXPECT_EQ(decoded(logStart.getLogs(cat({{0xFF}, stamp(0x90), record(1, 0xA0)}), 0, 4, 60)),
              (std::vector<Log>{{}, {{at(2009, 3, 14, 10, 21, 30), {0xA0, 0xA1, 0xA2, 0xA3}}}}));

    clsLoggDecoderRTC firstSample;
    // After a first-sample stamp, the next four bytes are a sample with no sequence byte, dated at
    // the stamp itself, and no empty log is put ahead of it.
    EXPECT_EQ(decoded(firstSample.getLogs(
                  cat({{0xFF}, stamp(0x80), {0xE0, 0xE1, 0xE2, 0xE3}, record(1, 0xA0)}), 0, 4, 60)),
              (std::vector<Log>{{{at(2009, 3, 14, 10, 20, 30), {0xE0, 0xE1, 0xE2, 0xE3}},
                                 {at(2009, 3, 14, 10, 21, 30), {0xA0, 0xA1, 0xA2, 0xA3}}}}));
}

TEST(clsLoggDecoderRTC, FirstSampleStampAfterRecordFifteenContinuesTheLog) {
    Bytes ring = cat({{0xFF}, stamp(0x10)});
    // Fifteen one-byte records whose data equals their sequence number; record 15 is dated
    // 10:20:30 + 15 min = 10:35:30.
    for (uint8_t n = 1; n <= 15; ++n) ring = cat({ring, record(n, n, 1)});
    // The continuation stamp is half an hour later.
    ring = cat({ring, {0x00, 0x30, 0x50, 0x10, 0x14, 0x03, 0x09}, {0x99}, record(1, 0x42, 1)});

    // After record 15, the first-sample stamp at 10:50:30 brings the 0x99 sample dated at that
    // stamp, and the following record 1 is dated 60 s later, all within the same log.
    const auto logs = decoded(clsLoggDecoderRTC().getLogs(ring, 0, 1, 60));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(logs[0].empty());
    ASSERT_EQ(logs[1].size(), 17u);
    EXPECT_EQ(logs[1][14], (Item{at(2009, 3, 14, 10, 35, 30), {15}}));
    EXPECT_EQ(logs[1][15], (Item{at(2009, 3, 14, 10, 50, 30), {0x99}}));
    EXPECT_EQ(logs[1][16], (Item{at(2009, 3, 14, 10, 51, 30), {0x42}}));
}

TEST(clsLoggDecoderRTC, LogWithALostRecordIsLeftOut) {
    // Record 3 follows record 1, so sequence 2 is missing and the whole log is dropped; with no
    // log left, the result is absent rather than an empty list.
    const Bytes broken = cat({{0xFF}, stamp(0x10), record(1, 0xA0), record(3, 0xC0)});
    EXPECT_FALSE(clsLoggDecoderRTC().getLogs(broken, 0, 4, 60).has_value());

    // A good log after the broken one is still found.
    const Bytes mixed = cat({broken, stamp(0x10), record(1, 0xD0)});
    const auto logs = decoded(clsLoggDecoderRTC().getLogs(mixed, 0, 4, 60));
    EXPECT_EQ(logs,
              (std::vector<Log>{{}, {{at(2009, 3, 14, 10, 21, 30), {0xD0, 0xD1, 0xD2, 0xD3}}}}));
}

TEST(clsLoggDecoderRTC, ErasedRunBetweenRecordsIsSkipped) {
    Bytes plain = cat({{0xFF}, stamp(0x10)});
    Bytes gapped = plain;
    for (uint8_t n = 1; n <= 6; ++n) {
        plain = cat({plain, record(n, 0xA0 + 4 * n)});
        gapped = cat({gapped, record(n, 0xA0 + 4 * n)});
        // Only the gapped ring gets three erased bytes after record 4; the records around them
        // must decode exactly as they do in the plain ring.
        if (n == 4) gapped = cat({gapped, {0xFF, 0xFF, 0xFF}});
    }
    const auto expected = decoded(clsLoggDecoderRTC().getLogs(plain, 0, 4, 60));
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected[1].size(), 6u);
    EXPECT_EQ(decoded(clsLoggDecoderRTC().getLogs(gapped, 0, 4, 60)), expected);
}

TEST(clsLoggDecoderRTC, NewestLogEndingInErasedBytesIsKept) {
    // A logger that has just written record 2 leaves erased bytes behind it
    // up to its write position, the last byte of the unwrapped ring.
    const Bytes ring = cat({stamp(0x10), record(1, 0xA0), record(2, 0xB0), {0xFF, 0xFF, 0xFF}});
    const auto logs =
        decoded(clsLoggDecoderRTC().getLogs(ring, static_cast<int32_t>(ring.size()) - 1, 4, 60));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1].size(), 2u);
}

TEST(clsLoggDecoderRTC, RecordCutOffByTheEndOfTheRingIsNotDecoded) {
    // Record 2 has two of its four data bytes; the write position follows.
    const Bytes ring = cat({{0x7F}, stamp(0x10), record(1, 0xA0), {0x02, 0xB0, 0xB1}});
    const auto logs = decoded(clsLoggDecoderRTC().getLogs(ring, 0, 4, 60));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1], (Log{{at(2009, 3, 14, 10, 21, 30), {0xA0, 0xA1, 0xA2, 0xA3}}}));
}

TEST(clsLoggDecoderRTC, StampOfAnImpossibleDateGivesDateZero) {
    // 30 February passes the field ranges but names no day.
    const Bytes ring = cat({{0xFF}, {0x10, 0x00, 0x00, 0x00, 0x30, 0x02, 0x09}, record(1, 0xA0)});
    const auto logs = decoded(clsLoggDecoderRTC().getLogs(ring, 0, 4, 60));
    ASSERT_EQ(logs.size(), 2u);
    ASSERT_EQ(logs[1].size(), 1u);
    // The impossible date becomes the zero date, and record 1 is still dated one 60 s interval
    // after it.
    EXPECT_EQ(logs[1][0].date, histora::zeroDate().addSecs(60));
}

TEST(clsLoggDecoderRTC, BufferWithoutStampsHoldsNoLog) {
    // Thirty-two erased bytes hold no stamp, so no list is returned.
    EXPECT_FALSE(clsLoggDecoderRTC().getLogs(Bytes(32, 0xFF), 5, 4, 60).has_value());
    // A stamp field out of range (minute 60) is no stamp.
    const Bytes ring = cat({{0xFF}, {0x10, 0x30, 0x60, 0x10, 0x14, 0x03, 0x09}, record(1, 0xA0)});
    EXPECT_FALSE(clsLoggDecoderRTC().getLogs(ring, 0, 4, 60).has_value());
}

TEST(clsLoggDecoderRTC, LogsOfLaterCallsAreAppended) {
    const Bytes ring = cat({{0x7F}, stamp(0x10), record(1, 0xA0)});
    clsLoggDecoderRTC decoder;
    ASSERT_EQ(decoded(decoder.getLogs(ring, 0, 4, 60)).size(), 2u);
    // The second call on the same decoder returns the logs of both calls: 2 + 2 = 4.
    EXPECT_EQ(decoded(decoder.getLogs(ring, 0, 4, 60)).size(), 4u);
    // A buffer without logs answers "none", whatever was found before.
    EXPECT_FALSE(decoder.getLogs(Bytes(16, 0xFF), 0, 4, 60).has_value());
}

TEST(clsLoggDecoderRTC, BadWritePositionAndSize) {
    const Bytes ring = cat({{0x7F}, stamp(0x10), record(1, 0xA0)});
    expectError(ring, 1, histora::HistoraError::ErrorInByteArray);  // not an erased byte
    // A write position of -1 falls outside the ring, as does 18 (the ring's size) and 0 on an
    // empty buffer; a negative record size is rejected as an invalid argument.
    expectError(ring, -1, VbErrorNumber::SubscriptOutOfRange);
    expectError(ring, static_cast<int32_t>(ring.size()), VbErrorNumber::SubscriptOutOfRange);
    expectError(Bytes(), 0, VbErrorNumber::SubscriptOutOfRange);
    try {
        clsLoggDecoderRTC().getLogs(ring, 0, -1, 60);
        ADD_FAILURE() << "decoded";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbErrorNumber::InvalidArgument);
    }
}

}  // namespace
