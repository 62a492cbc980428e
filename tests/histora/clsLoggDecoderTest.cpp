/*
 * Checks the word-ring logger decoder on buffers built from 16-bit words. UnwrapBuffer reorders a
 * ring so that it starts just after the termination word. SplitLogs cuts the result at start words
 * into logs listed newest first. getLogs does both steps, after first checking that the
 * termination byte index names a word of the buffer. Logs come back keyed Log0, Log1 and so on in
 * item order, which logsOf checks while copying them out.
 */
#include <gtest/gtest.h>

#include "histora/clsHistoraErrors.h"
#include "histora/clsLoggDecoder.h"

using histora::clsLoggDecoder;
using histora::LogCollection;
using histora::LogData;

namespace {

constexpr uint16_t kStart = 0x8002;
constexpr uint16_t kErased = 0xFFFF;
// The value of the termination word is never looked at.
constexpr uint16_t kTerm = 0x1234;

std::vector<uint8_t> bytes(const std::vector<uint16_t>& words) {
    return clsLoggDecoder::bytesFromWords(words);
}

std::vector<LogData> logsOf(const LogCollection& logs) {
    std::vector<LogData> out;
    for (int i = 1; i <= logs.Count(); ++i) {
        // Items are counted from 1, while keys count from Log0.
        EXPECT_EQ(logs.keyAt(i), QStringLiteral("Log%1").arg(i - 1));
        out.push_back(*logs.Item(i));
    }
    return out;
}

TEST(clsLoggDecoder, EightWordRingUnwrapsAfterTheTerminationWordAndSplitsNewestFirst) {
    const auto buffer = bytes({kStart, 0x0010, 0x0011, kStart, 0x0020, kTerm, kErased, kErased});

    // Byte index 10 is word 5, the termination word. The two erased words after it come first,
    // then words 0 to 4, and the termination word itself is dropped.
    EXPECT_EQ(clsLoggDecoder::UnwrapBuffer(buffer, 10),
              bytes({kErased, kErased, kStart, 0x0010, 0x0011, kStart, 0x0020}));

    const auto logs = clsLoggDecoder::getLogs(buffer, 10);
    // Only erased words lie before the oldest start word: no remainder log.
    EXPECT_EQ(logsOf(*logs), (std::vector<LogData>{{32}, {16, 17}}));
}

TEST(clsLoggDecoder, TerminationInTheLastWordKeepsTheBufferInItsOrder) {
    const auto buffer = bytes({kStart, 0x0001, 0x0002, kStart, 0x0003, kTerm});
    // Index 10 of a 12-byte buffer is its last word, so nothing moves and only that word is
    // removed.
    EXPECT_EQ(clsLoggDecoder::UnwrapBuffer(buffer, 10),
              bytes({kStart, 0x0001, 0x0002, kStart, 0x0003}));
    EXPECT_EQ(logsOf(*clsLoggDecoder::getLogs(buffer, 10)), (std::vector<LogData>{{3}, {1, 2}}));
}

TEST(clsLoggDecoder, SplitCases) {
    struct Case {
        const char* name;
        std::vector<uint16_t> unwrapped;
        std::vector<LogData> logs;
    };
    // Each case feeds an already unwrapped ring straight to SplitLogs. In the third case, words 7
    // and 8 before the only start word become the oldest log, listed after {9}.
    const std::vector<Case> cases = {
        {"two start words in a row give the empty-log marker",
         {kStart, 0x0005, kStart, kStart, 0x0006},
         {{6}, {32771}, {5}}},
        {"erased words are skipped wherever they stand",
         {kStart, 0x0001, kErased, 0x0002, kErased, kStart, kErased},
         {{32771}, {1, 2}}},
        {"words before the oldest start word form a last log in time order",
         {0x0007, 0x0008, kStart, 0x0009},
         {{9}, {7, 8}}},
        {"a ring without any start word is one log", {0x0001, 0x0002, 0x0003}, {{1, 2, 3}}},
        {"a ring of erased words holds no log", {kErased, kErased}, {}},
        {"data words keep their full 16 bits",
         {kStart, 0x8001, 0xFFFE, 0x0000},
         {{32769, 65534, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logsOf(*clsLoggDecoder::SplitLogs(bytes(c.unwrapped))), c.logs);
    }
}

TEST(clsLoggDecoder, TerminationIndexThatNamesNoWordOfTheBufferIsLoggerError) {
    const auto buffer =
        bytes({kStart, 0x0001, 0x0002, kStart, 0x0003, kTerm, kErased, kErased});  // 16 bytes
    // Rejected: negative indices, odd indices, and 16 or more, 16 being the buffer's byte size
    // (32766 is even but too large). Accepted: even indices 0 to 14.
    for (const int32_t index : {-2, -1, 1, 7, 15, 16, 18, 32766}) {
        SCOPED_TRACE(index);
        try {
            clsLoggDecoder::getLogs(buffer, index);
            ADD_FAILURE() << "decoded";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), histora::HistoraError::LoggerError);
            EXPECT_EQ(e.text(), QStringLiteral("LoggerError"));
        }
    }
    for (const int32_t index : {0, 2, 14}) {
        SCOPED_TRACE(index);
        EXPECT_NO_THROW(clsLoggDecoder::getLogs(buffer, index));
    }
}

TEST(clsLoggDecoder, UnwrapFromBelowTheBufferIsSubscriptOutOfRange) {
    const auto buffer = bytes({kStart, 0x0001, kTerm, kErased});
    try {
        // Called directly, UnwrapBuffer reports a bad index as a subscript error rather than as
        // LoggerError.
        clsLoggDecoder::UnwrapBuffer(buffer, -4);
        ADD_FAILURE() << "unwrapped";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbErrorNumber::SubscriptOutOfRange);
    }
}

}  // namespace
