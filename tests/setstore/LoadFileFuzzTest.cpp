/*
 * Feeds ten thousand damaged set files through LoadFile and checks that each run either loads or
 * throws a VbError whose number is in a fixed list. seeds() encodes three valid images: platform 7
 * with values, masks, locks and warnings; platform 5 with a RAM pack; and one without a part byte.
 * The runs cycle through these seeds, and the mutator damages each copy before it is written to
 * disk. Every run plugs a fresh offline device and detaches it before the device goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "SetFileMutator.h"
#include "SetFileTestSupport.h"
#include "setstore/format/SetFileWriter.h"

namespace SETSTORE_NS::test {
namespace {

std::vector<QByteArray> seeds() {
    std::vector<QByteArray> files;
    setfile::SetFileImage p7;
    p7.partByte = fixture::kPart7;
    QByteArray values(64, '\0');
    for (int a = 0; a < 64; ++a) values[a] = static_cast<char>(fixture::eeprom7(a));
    // For a 64-byte pack the part byte goes to 63 & 0xFFE3 = 35. This is the same formula the load
    // tests use for their 1-KB files.
    values[(64 - 1) & 0xFFE3] = static_cast<char>(fixture::kPart7);
    p7.addPack(11, values);
    QByteArray masks(64, '\0');
    for (int a = 0; a < 64; ++a) masks[a] = static_cast<char>(fixture::mask7(a));
    p7.addPack(12, masks);
    p7.addPack(13, QByteArray::fromHex("020000100000010020000f"));
    p7.addPack(14, QByteArray::fromHex("0100002180"));
    // The encoded seeds stay untouched in the corpus. Each run mutates a copy taken from them.
    files.push_back(setfile::SetFileWriter::encode(p7));

    setfile::SetFileImage p5;
    p5.partByte = fixture::kPart5;
    QByteArray ram(240, '\0');
    for (int k = 0; k < 240; ++k) ram[k] = static_cast<char>(k * 7 + 3);
    ram[65] = static_cast<char>(fixture::kPart5);
    p5.addPack(1, ram);
    files.push_back(setfile::SetFileWriter::encode(p5));

    setfile::SetFileImage p6;
    p6.addPack(10, QByteArray(170, '\x05'));
    p6.addPack(15, QByteArray(40, '\x0F'));
    files.push_back(setfile::SetFileWriter::encode(p6));
    return files;
}

class LoadFileFuzz : public SetFileTestBase {};

// Damaged files through the whole load, with every option: the load ends
// normally or with a numbered error of the libraries (or a VB run-time error
// the behaviour names), never with a crash; the sanitizer build checks memory.
TEST_F(LoadFileFuzz, MutatedFilesEndInNumberedErrors) {
    const std::vector<QByteArray> corpus = seeds();
    SetFileMutator mutator(4711);
    // The mt19937 seed is fixed, so the sequence of load options repeats from one test run to the
    // next.
    std::mt19937 random(815);
    // Any error number outside this set fails the run at once. The run's number and text are
    // printed so it can be reproduced.
    const std::set<int> allowed{5, 6, 9, 457, 1024, 1100, 1205, 1207, 1301, 1302, 1303, 1304};
    std::map<int, int> seen;
    const QString file = path("fuzz.set");
    setFile.setFileName(file);
    for (int run = 0; run < 10000; ++run) {
        writeFile(file, mutator.mutate(corpus[static_cast<size_t>(run) % corpus.size()]));
        // Every third run (run % 3 == 1) plugs a platform-5 device, and the other runs plug a
        // platform-7 one. This way the part byte in many mutated files disagrees with the device.
        auto device = offlineSensor(run % 3 == 1 ? fixture::kPart5 : fixture::kPart7, 1024);
        for (int a = 0; a < 64; ++a) setBytes(*device, voEEPROM, a, {fixture::eeprom7(a)});
        setFile.setSensor(device.get());
        // Every fiftieth run sets both condition lists to null, so the load must cope with lists
        // that are absent.
        if (run % 50 == 0) {
            setFile.setSetFileLocks(nullptr);
            setFile.setSetFileWarnings(nullptr);
        }
        try {
            // Draws one of ten load options, one of two lock options and one of two warning
            // options. The last argument is true in about one run in four.
            setFile.LoadFile(static_cast<voLoadFileOptions>(random() % 10),
                             static_cast<voFileLockOptions>(random() % 2),
                             static_cast<voFileWarningOptions>(random() % 2), random() % 4 == 0);
            // Key 0 counts the loads that ended without an error.
            ++seen[0];
        } catch (const VbError& e) {
            ASSERT_TRUE(allowed.count(e.number())) << e.number() << " " << e.text().toStdString();
            ++seen[e.number()];
        }
        // Detaches the device before it is destroyed at the end of the iteration, so setFile never
        // keeps a pointer to a freed sensor.
        setFile.setSensor(nullptr);
    }
    // The counts per error number go into the test report as properties, where they can be
    // inspected even when the test passes.
    for (const auto& [number, count] : seen)
        RecordProperty("error" + std::to_string(number), count);
    // These lower bounds show that the mutator reaches real loads as well as the lock refusal and
    // the unknown-pack refusal, not just one kind of early failure.
    EXPECT_GT(seen[0], 200) << "some damaged files still load";
    EXPECT_GT(seen[1024], 500);
    EXPECT_GT(seen[1302], 50);
}

}  // namespace
}  // namespace SETSTORE_NS::test
