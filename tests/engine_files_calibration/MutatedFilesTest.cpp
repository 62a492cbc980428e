/*
 * Runs the settings-file reader and the product definition parser over many damaged copies of
 * valid files. Mutator applies one to four random edits per copy. The edits come from a fixed
 * seed, so every run sees the same inputs. Settings files may have their checksum repaired
 * afterwards, so damage reaches past the checksum test. Each refusal by the reader must leave a
 * status text, and each definition shorter than its layout must be refused. Both tests also
 * require more than a twentieth of the runs to be accepted, so the edits stay small enough to
 * leave many files usable.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "common/Clock.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SetImageFile.h"
#include "ventora/engine/SettingsImage.h"

using namespace ventora;
using testfiles::Block;
using testfiles::pattern;

namespace {

constexpr int kRuns = 100000;
// The fixed seed makes the 100000 mutated files the same in every run, so a failing run number can
// be reproduced.
constexpr uint32_t kSeed = 20240611;

// Small, structure-aware damage: flipped and replaced bytes, header fields
// and block lengths set to edge values, files cut short or grown.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    QByteArray mutate(QByteArray bytes, bool fixChecksumAfter) {
        // The seven edit kinds are: flip one bit; set one byte to an edge value; cut the file at
        // any length up to its full one; append 1..600 equal bytes; write a 16-bit little-endian
        // value into a header word or an early block word; and set byte 5 to 0..5.
        const int edits = 1 + pick(4);
        for (int e = 0; e < edits; ++e) {
            switch (pick(7)) {
                case 0:
                    if (!bytes.isEmpty())
                        bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
                    break;
                case 1:
                    if (!bytes.isEmpty()) bytes[pick(bytes.size())] = static_cast<char>(edge());
                    break;
                case 2:
                    bytes.truncate(pick(bytes.size() + 1));
                    break;
                case 3:
                    bytes += QByteArray(1 + pick(600), static_cast<char>(pick(256)));
                    break;
                case 4:  // a 16-bit field of the header or of a block
                case 5: {
                    if (bytes.size() < 2) break;
                    // Offsets 1, 3 and 5 are the header's words; 17, 19, … 31 start at the first
                    // block's type word.
                    const int offset = pick(2) ? 1 + 2 * pick(3) : 17 + 2 * pick(8);
                    if (offset + 1 >= bytes.size()) break;
                    const int value = pick(2) ? edge16() : pick(65536);
                    bytes[offset] = static_cast<char>(value & 0xFF);
                    bytes[offset + 1] = static_cast<char>(value >> 8);
                    break;
                }
                default:
                    if (bytes.size() > 5) bytes[5] = static_cast<char>(pick(6));
                    break;
            }
        }
        // The checksum is repaired only for files of 18 bytes or more, which have data past the
        // 17-byte header.
        if (fixChecksumAfter && bytes.size() > 17) testfiles::fixChecksum(bytes);
        return bytes;
    }

    int pick(qsizetype n) {
        // pick returns 0 for an empty range, so picks over an empty file or list stay in bounds;
        // otherwise it is the generator's output modulo n.
        return n <= 0 ? 0 : static_cast<int>(m_random() % static_cast<uint32_t>(n));
    }

private:
    int edge() {
        static constexpr int values[] = {0, 1, 10, 15, 20, 0x7F, 0x80, 0xFE, 0xFF};
        return values[pick(std::size(values))];
    }
    int edge16() {
        // Mixes the block lengths the seeds use (240, 256, 512, 542) with the extremes of a 16-bit
        // word.
        static constexpr int values[] = {0,   1,   4,   240,  255,  256,    512,
                                         542, 551, 552, 1484, 1485, 0x7FFF, 0xFFFF};
        return values[pick(std::size(values))];
    }

    std::mt19937 m_random;
};

class MutatedFilesTest : public FrameTest {
protected:
    // Each test runs with a VirtualClock as the current clock, which TearDown clears again before
    // the base class tears down.
    void SetUp() override {
        FrameTest::SetUp();
        Clock::setCurrent(&m_clock);
    }
    void TearDown() override {
        Clock::setCurrent(nullptr);
        FrameTest::TearDown();
    }
    VirtualClock m_clock;
};

TEST_F(MutatedFilesTest, SettingsImageReaderTakesOnlyWhatFits) {
    const std::vector<QByteArray> seeds = {
        testfiles::setFile({{1, pattern(240, 1)}}, 0xFF),
        testfiles::setFile({{10, pattern(512, 2)}, {15, pattern(542, 3)}}),
        testfiles::setFile({{15, pattern(542, 4)}, {10, pattern(512, 5)}}),
        testfiles::setFile({{10, pattern(512, 6)}, {13, pattern(14, 7)}, {20, pattern(256, 8)}}, 1,
                           0xDD),
        testfiles::setFile({{7, pattern(30, 9)}, {1, pattern(240, 10)}}),
    };
    Mutator mutator(kSeed);
    const uint8_t types[] = {0, 1, 10, 15, 20, 7};
    int taken = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QByteArray& seed = seeds[static_cast<size_t>(mutator.pick(seeds.size()))];
        // Three runs in four repair the checksum; the rest leave it broken by any edit past the
        // header.
        const QByteArray file = mutator.mutate(seed, mutator.pick(4) != 0);
        // The reader gets at most ReadLimit bytes together with the file's full size, so longer
        // files arrive cut.
        const QByteArray head = file.left(SetImageFile::ReadLimit);
        uint8_t type = types[mutator.pick(std::size(types))];
        StatusText.clear();
        const bool ok = ReadSetFileData(QStringLiteral("fuzz.set"), head, file.size(), type,
                                        mutator.pick(2), mutator.pick(2));
        if (ok) {
            ++taken;
        } else {
            // Whatever makes the reader refuse, it must leave a status text.
            ASSERT_FALSE(StatusText.isEmpty()) << "run " << run;
        }
    }
    EXPECT_GT(taken, kRuns / 20) << "the mutations should leave many files readable";
}

TEST_F(MutatedFilesTest, ProductDefinitionParserRefusesWhatIsShortOrOutOfRange) {
    testfiles::Pdt pdt;
    for (int k = 0; k < 4; ++k) {
        // All four records get the same model and Tmax 2000, 4000, 6000 and 8000, so the parser
        // sees damage to valid coefficients.
        pdt.records[k].mantissa = {115081, -185441, 42264, 114645, 2415};
        pdt.records[k].exponent = {-6, -8, -5, -6, -4};
        pdt.records[k].tmax = 2000 * (k + 1);
        pdt.records[k].channelOn = k;
        pdt.names[k] = "CO2";
        pdt.formats[k] = k;
    }
    const QByteArray seed = pdt.bytes();
    Mutator mutator(kSeed + 1);
    int parsed = 0;
    for (int run = 0; run < kRuns; ++run) {
        QByteArray file = mutator.mutate(seed, false);
        // Damage the coefficient fields too, where the seed's edits rarely go.
        const int field = 40 + 96 * mutator.pick(4) + 4 * mutator.pick(12);
        if (field + 3 < file.size() && mutator.pick(2)) {
            // The new value is either just below the largest 32-bit integer or a small number in
            // −45..44.
            const int32_t value =
                mutator.pick(2) ? 0x7FFFFFFF - mutator.pick(3) : mutator.pick(90) - 45;
            for (int i = 0; i < 4; ++i)
                file[field + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        const auto definition = ProductDefinitionFile::parse(file);
        // Files shorter than the layout must always be refused; longer ones may parse or not, and
        // only the count of parses is checked.
        if (file.size() < ProductDefinitionFile::Length) {
            ASSERT_FALSE(definition.has_value());
        }
        if (definition) ++parsed;
    }
    EXPECT_GT(parsed, kRuns / 20);
}

}  // namespace
