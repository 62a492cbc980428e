#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "SetFileMutator.h"
#include "common/VbError.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/format/SetFileWriter.h"

using setfile::SetFileImage;
using setfile::SetFileReader;

namespace {

std::vector<QByteArray> seeds() {
    std::vector<QByteArray> files;
    SetFileImage platform5;
    platform5.partByte = 232;
    QByteArray ram(240, '\0');
    for (int i = 0; i < ram.size(); ++i) ram[i] = static_cast<char>(i * 7 + 3);
    platform5.addPack(1, ram);
    files.push_back(setfile::SetFileWriter::encode(platform5));

    SetFileImage platform7;
    platform7.partByte = 184;
    platform7.addPack(11, QByteArray(64, '\x11'));
    platform7.addPack(12, QByteArray(64, '\x0F'));
    platform7.addPack(13, QByteArray::fromHex("020000e3ff00010010000f"));
    platform7.addPack(14, QByteArray::fromHex("010000e9ff80"));
    files.push_back(setfile::SetFileWriter::encode(platform7));

    SetFileImage platform6;
    platform6.addPack(10, QByteArray(32, '\x22'));
    platform6.addPack(15, QByteArray(40, '\x01'));
    files.push_back(setfile::SetFileWriter::encode(platform6));
    return files;
}

}  // namespace

// Mutated files of every kind go through the reader: it must end in a
// result or in one of its own errors, never in a crash or an access past the
// buffer (the sanitizer build proves the latter).
TEST(SetFileFuzz, HundredThousandMutatedFilesEndInTheReadersOwnErrors) {
    const std::vector<QByteArray> corpus = seeds();
    SetFileMutator mutator(20260314);
    const std::set<int> allowed{1024, 1302, 457};
    std::map<int, int> seen;
    int accepted = 0;
    for (int run = 0; run < 100000; ++run) {
        const QByteArray file = mutator.mutate(corpus[static_cast<size_t>(run) % corpus.size()]);
        try {
            const SetFileImage image = SetFileReader::decode(file);
            ++accepted;
            // What was accepted adds up exactly.
            qsizetype total = 17;
            for (const auto& pack : image.packs()) total += 4 + pack.content.size();
            ASSERT_EQ(total, file.size());
        } catch (const VbError& e) {
            ASSERT_TRUE(allowed.count(e.number())) << e.number() << " " << e.text().toStdString();
            ++seen[e.number()];
        }
    }
    // The mutations reach every verdict, not just the checksum.
    EXPECT_GT(accepted, 1000);
    for (int number : allowed) EXPECT_GT(seen[number], 100) << number;
}
