/*
 * Fuzzes the two logger decoders with damaged buffers. Each round copies a seed buffer, applies
 * random edits, and decodes the result with a random start index or write position. A decode must
 * either return logs that keep the checked invariants or throw one of the named errors. Fixed
 * seeds make any failing round reproducible by its number, and the final counts ensure enough
 * rounds really decode rather than fail.
 */
#include <gtest/gtest.h>

#include <random>

#include "histora/clsHistoraErrors.h"
#include "histora/clsLoggDecoder.h"
#include "histora/clsLoggDecoderRTC.h"

using histora::clsLoggDecoder;
using histora::clsLoggDecoderRTC;
using Bytes = std::vector<uint8_t>;

// Logger buffers come from the device: whatever they hold, the decoders may
// only answer with logs or with the library's own errors. Run under the
// sanitizer build, this also proves every access stays inside the buffers.
namespace {

constexpr int kRounds = 100000;

class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_engine(seed) {}

    // below(0) returns 0 rather than dividing by zero; every caller that indexes into the buffer
    // checks that it is not empty first.
    uint32_t below(uint32_t n) { return n == 0 ? 0 : m_engine() % n; }
    uint8_t byte() { return static_cast<uint8_t>(m_engine()); }

    // One to four changes of the kinds a damaged buffer shows.
    void mutate(Bytes& b, const std::vector<uint8_t>& interesting) {
        // Each edit is a random byte, an interesting byte, a flipped bit, a deleted byte, or an
        // inserted interesting byte; only insertion can grow an empty buffer.
        const uint32_t changes = 1 + below(4);
        for (uint32_t c = 0; c < changes; ++c) {
            switch (below(5)) {
                case 0:
                    if (!b.empty()) b[below(b.size())] = byte();
                    break;
                case 1:
                    if (!b.empty()) b[below(b.size())] = interesting[below(interesting.size())];
                    break;
                case 2:
                    if (!b.empty()) b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
                    break;
                case 3:
                    if (!b.empty()) b.erase(b.begin() + below(b.size()));
                    break;
                default:
                    b.insert(b.begin() + below(b.size() + 1),
                             interesting[below(interesting.size())]);
                    break;
            }
        }
    }

private:
    std::mt19937 m_engine;
};

TEST(DecoderMutation, WordDecoderAnswersLogsOrLoggerError) {
    const Bytes seeds[] = {
        clsLoggDecoder::bytesFromWords(
            {0x8002, 0x0010, 0x0011, 0x8002, 0x0020, 0x0000, 0xFFFF, 0xFFFF}),
        clsLoggDecoder::bytesFromWords({0x8002, 0x8002, 0x0001, 0xFFFF, 0x0002, 0x8002, 0x8003,
                                        0x0000, 0x0003, 0x0004, 0xFFFF, 0x8002}),
        Bytes(40, 0xFF),
    };
    const std::vector<uint8_t> interesting = {0x80, 0x02, 0x03, 0xFF, 0x00};
    Mutator m(20260101);
    int decoded = 0;
    for (int round = 0; round < kRounds; ++round) {
        Bytes buffer = seeds[m.below(std::size(seeds))];
        m.mutate(buffer, interesting);
        const int32_t size = static_cast<int32_t>(buffer.size());
        // The index runs from -4 to size + 4, so indexes outside the buffer are tried too; for
        // size 10, below(19) - 4 gives -4 to 14.
        const int32_t index = static_cast<int32_t>(m.below(static_cast<uint32_t>(size) + 9)) - 4;
        try {
            const auto logs = clsLoggDecoder::getLogs(buffer, index);
            ++decoded;
            size_t words = 0;
            for (const auto& log : *logs) {
                ASSERT_FALSE(log->empty());
                for (const int32_t w : *log) ASSERT_TRUE(w >= 0 && w <= 0xFFFF) << w;
                words += log->size();
            }
            // Logs must be non-empty, hold only 16-bit words, and together hold no more words than
            // the buffer has byte pairs.
            ASSERT_LE(words, buffer.size() / 2);
        } catch (const VbError& e) {
            ASSERT_EQ(e.number(), histora::HistoraError::LoggerError) << "round " << round;
        }
    }
    // More than a quarter of the rounds must decode, or the mutations would exercise only the
    // error path.
    EXPECT_GT(decoded, kRounds / 4);
}

TEST(DecoderMutation, RecordDecoderAnswersLogsOrItsOwnErrors) {
    const Bytes stamp = {0x10, 0x30, 0x20, 0x10, 0x14, 0x03, 0x09};
    const Bytes first = {0x00, 0x59, 0x59, 0x23, 0x31, 0x12, 0x99};
    Bytes seed = {0xFF};
    seed.insert(seed.end(), stamp.begin(), stamp.end());
    for (uint8_t n = 1; n <= 15; ++n) seed.insert(seed.end(), {n, 0xA1, 0xA2});
    seed.insert(seed.end(), first.begin(), first.end());
    seed.insert(seed.end(), {0xB1, 0xB2, 0x01, 0xC1, 0xC2, 0xFF, 0xFF, 0x02, 0xC3, 0xC4, 0xFF});
    const std::vector<uint8_t> interesting = {0x00, 0x10, 0x80, 0x90, 0x7F,
                                              0xFF, 0x01, 0x0F, 0x59, 0x99};

    Mutator m(1402);
    int withLogs = 0;
    for (int round = 0; round < kRounds; ++round) {
        Bytes buffer = seed;
        m.mutate(buffer, interesting);
        const int32_t count = static_cast<int32_t>(buffer.size());
        // Mostly the record size and an erased byte of the seed, so that most
        // rounds reach the decoding; else anything near the buffer.
        int32_t writePosition = static_cast<int32_t>(m.below(static_cast<uint32_t>(count) + 4)) - 2;
        if (m.below(4) != 0) {
            std::vector<int32_t> erased;
            for (int32_t i = 0; i < count; ++i) {
                // A byte counts as erased when bits 4 to 6 are all set, as in 0x7F, 0xF0 or 0xFF.
                if (((buffer[i] >> 4) & 7) == 7) erased.push_back(i);
            }
            if (!erased.empty()) writePosition = erased[m.below(erased.size())];
        }
        // Three rounds in four use size 2; the rest use 0 to 4.
        const int32_t size = m.below(4) != 0 ? 2 : static_cast<int32_t>(m.below(5));
        const int32_t interval = static_cast<int32_t>(m.below(3600));
        // The only condition under which a decode may succeed: the position names an erased byte
        // inside the buffer.
        const bool validPosition =
            writePosition >= 0 && writePosition < count && ((buffer[writePosition] >> 4) & 7) == 7;
        clsLoggDecoderRTC decoder;
        try {
            const auto logs = decoder.getLogs(buffer, writePosition, size, interval);
            ASSERT_TRUE(validPosition);
            // A valid position may still yield no logs; such rounds are neither checked nor
            // counted.
            if (!logs) continue;
            ++withLogs;
            for (const auto& log : *logs) {
                for (const auto& item : *log) {
                    // Each item carries exactly size data values and a valid date.
                    ASSERT_EQ(item->IDataArray().size(), static_cast<size_t>(size));
                    ASSERT_TRUE(item->IDate().isValid());
                }
            }
        } catch (const VbError& e) {
            // Only a write position that does not name an erased byte of the buffer fails.
            ASSERT_FALSE(validPosition) << "round " << round << ": " << e.what();
            ASSERT_TRUE(e.number() == histora::HistoraError::ErrorInByteArray ||
                        e.number() == VbErrorNumber::SubscriptOutOfRange)
                << e.what();
        }
    }
    EXPECT_GT(withLogs, kRounds / 10);
}

}  // namespace
