/*
 * Checks how product-definition files are read and how a concentration table is built from them. A
 * definition file is 192 bytes, with eleven little-endian 32-bit integers starting at offset 136.
 * The file is named from the part number and searched in the program folder before the folder
 * named in the per-user settings. GetSnsDef reads the file on every call, while GetCO2Count05
 * keeps one generated table per part with the procedure. A fuzz test feeds mutated files through
 * parsing and table generation and accepts only the library's own errors.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <array>
#include <set>

#include "CalibrationTest.h"
#include "platform/UserSettings.h"
#include "trimkit/ProductDefinition.h"
#include "trimkit/Table05Generator.h"
#include "trimkit/clsErrors.h"

namespace TRIMKIT_NS::test {
namespace {

// The eleven integers of a definition file: mantissa and power of ten of
// A to E, then Tmax.
using Fields = std::array<int32_t, 11>;

// A's curve e^(-x/1000) falls to count 0 at 2000.
const Fields kExample = {1, 0, -1, -3, 0, 0, 1, 0, 0, 0, 2000};

QByteArray definitionBytes(const Fields& fields) {
    // Field i fills bytes 136 + 4i to 139 + 4i, least significant byte first. The last field ends
    // at byte 179, which the fuzz test's 44-byte window matches.
    QByteArray bytes(2 * 96, '\0');
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto v = static_cast<uint32_t>(fields[i]);
        for (int k = 0; k < 4; ++k)
            bytes[static_cast<int>(136 + 4 * i + k)] = static_cast<char>(v >> (8 * k));
    }
    return bytes;
}

void writeDefinition(const QString& folder, const QString& name, const Fields& fields) {
    QFile file(QDir(folder).filePath(name));
    // ASSERT_TRUE only returns from this void helper, so the calling test goes on after a failed
    // open. The QFile closes when it goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(definitionBytes(fields));
}

// Product-definition files beside the program and in the folder of the
// per-user setting, on virtual time.
class ProductDefinitionTest : public ::testing::Test {
protected:
    ProductDefinitionTest() {
        UserSettings::setStorageFolder(settings.path());
        // Each test points the program folder at its own temporary folder, and the destructor
        // removes the variable again.
        qputenv("VENTORA_PROGRAM_DIR", programFolder.path().toUtf8());
    }
    ~ProductDefinitionTest() override { qunsetenv("VENTORA_PROGRAM_DIR"); }

    void useDefinitionFolder() {
        // Stores the definition folder's path under Paths / ProductDefinitionFolder in the
        // per-user settings.
        UserSettings::SaveSetting(QStringLiteral("Paths"),
                                  QStringLiteral("ProductDefinitionFolder"),
                                  definitionFolder.path());
    }

    QTemporaryDir settings;
    QTemporaryDir programFolder;
    QTemporaryDir definitionFolder;
    VirtualClock clock;
    ScopedClock scoped{clock};
    voCalProcedure procedure;
};

TEST_F(ProductDefinitionTest, FileNameCarriesThePartInFiveDigits) {
    // The part number is zero-padded to five digits.
    EXPECT_EQ(ProductDefinition::fileName(225), "DEF00225.PDT");
    EXPECT_EQ(ProductDefinition::fileName(5), "DEF00005.PDT");
}

TEST_F(ProductDefinitionTest, CoefficientsAreMantissaTimesPowerOfTen) {
    writeDefinition(programFolder.path(), QStringLiteral("DEF00225.PDT"),
                    {15, -1, -2, -3, 3, 0, 7, 1, -4, 2, 5000});
    float a, b, c, d, e, tmax;
    // Fields pair up as mantissa and power: A = 15·10^-1 = 1.5, B = -2·10^-3, C = 3·10^0, D =
    // 7·10^1 = 70, E = -4·10^2 = -400. Tmax is taken as it stands.
    procedure.GetSnsDef(225, a, b, c, d, e, tmax);
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(b, -0.002f);
    EXPECT_EQ(c, 3.0f);
    EXPECT_EQ(d, 70.0f);
    EXPECT_EQ(e, -400.0f);
    EXPECT_EQ(tmax, 5000.0f);
}

TEST_F(ProductDefinitionTest, ProgramFolderComesBeforeTheSettingsFolder) {
    useDefinitionFolder();
    writeDefinition(definitionFolder.path(), QStringLiteral("def00225.pdt"),
                    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    float a, b, c, d, e, tmax;
    procedure.GetSnsDef(225, a, b, c, d, e, tmax);
    EXPECT_EQ(a, 2.0f);  // found in the settings folder, name in another case
    writeDefinition(programFolder.path(), QStringLiteral("DEF00225.PDT"),
                    {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    // The second call sees the newly written program-folder file, so GetSnsDef searches again each
    // time rather than keeping the first result.
    procedure.GetSnsDef(225, a, b, c, d, e, tmax);
    EXPECT_EQ(a, 3.0f);
}

TEST_F(ProductDefinitionTest, MissingFileIs1004) {
    float a, b, c, d, e, tmax;
    try {
        procedure.GetSnsDef(7, a, b, c, d, e, tmax);
        ADD_FAILURE() << "no error";
    } catch (const VbError& error) {
        // The expected text keeps its trailing space.
        EXPECT_EQ(error.number(), 1004);
        EXPECT_EQ(error.text(), "Sensor definition file not found ");
    }
}

TEST_F(ProductDefinitionTest, GeneratedTableHoldsTheConcentrationOfEveryCount) {
    writeDefinition(programFolder.path(), QStringLiteral("DEF00225.PDT"), kExample);
    std::array<float, 16> table{};
    procedure.TableGenerate05(225, table);
    const std::array<float, 15> fromPoint15 = {0,   59,  122, 189,  262,  339,  424, 516,
                                               618, 731, 859, 1005, 1176, 1383, 1645};
    // Entries are compared from index 15, which must be 0, down to index 1; entry 0 is only
    // checked to lie within 1 of 2000.
    for (int i = 15; i >= 1; --i)
        EXPECT_EQ(table[static_cast<size_t>(i)], fromPoint15[static_cast<size_t>(15 - i)]) << i;
    EXPECT_NEAR(table[0], 2000, 1);
}

TEST_F(ProductDefinitionTest, TableTooSmallIsOutOfRange) {
    writeDefinition(programFolder.path(), QStringLiteral("DEF00225.PDT"), kExample);
    std::array<float, 15> small{};
    // One entry short of the 16 the generator fills, which raises 9.
    EXPECT_VB_ERROR(procedure.TableGenerate05(225, small), 9);
}

TEST_F(ProductDefinitionTest, CountUnreachableInDoublePrecisionEndsTheSearch) {
    // A tiny A leaves the count in steps of several units, so most points
    // are never met exactly.
    writeDefinition(programFolder.path(), QStringLiteral("DEF00225.PDT"),
                    {1, -12, -1, -3, 0, 0, 1, 0, 0, 0, 2000});
    std::array<float, 16> table{};
    // Besides the error, the yield count proves the search stops after a bounded number of steps
    // per point rather than running on.
    EXPECT_VB_ERROR(procedure.TableGenerate05(225, table), 1002);
    EXPECT_LE(clock.yieldCount(), 16 * Table05Generator::kMaxStepsPerPoint + 1);
}

TEST_F(ProductDefinitionTest, CountOverGeneratedTableReadsTheFileOncePerPart) {
    writeDefinition(programFolder.path(), QStringLiteral("DEF00225.PDT"), kExample);
    const float first = procedure.GetCO2Count05(225, 59);
    EXPECT_EQ(first, 57344);
    // After the file is removed, part 225 still answers from its kept table. Part 226 has no table
    // yet and must read its file, which fails with 1004.
    QFile::remove(QDir(programFolder.path()).filePath(QStringLiteral("DEF00225.PDT")));
    EXPECT_EQ(procedure.GetCO2Count05(225, 0), 61440);  // kept with the procedure
    EXPECT_VB_ERROR(procedure.GetCO2Count05(226, 0), 1004);
}

TEST_F(ProductDefinitionTest, PartZeroUsesTheEmptyTableOfANewProcedure) {
    // No file is read for part 0; the lookup in the new procedure's still-empty table fails with
    // 5.
    EXPECT_VB_ERROR(procedure.GetCO2Count05(0, 100), 5);
}

// Files from outside: whatever the bytes, reading them and generating a
// table from them ends normally or with one of the library's errors (an
// overflow, a division by zero, or "can't calibrate" when the curve never
// reaches a count), and both outcomes occur.
TEST_F(ProductDefinitionTest, MutatedFilesGiveNoCrashOnlyErrors) {
    const std::set<int> libraryErrors{6, 11, 1000 + clsErrors::CantCalibrateSensorType};
    // The fixed seed makes every run apply the same 300 mutations.
    QRandomGenerator random(20260101);
    const QByteArray valid = definitionBytes(kExample);
    int generated = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = valid;
        // The three kinds take turns: cut the file to any length from 0 to 192, overwrite four
        // random bytes anywhere, or overwrite one byte inside the eleven fields.
        const int kind = round % 3;
        if (kind == 0) bytes.truncate(static_cast<int>(random.bounded(bytes.size() + 1)));
        if (kind == 1) {
            for (int k = 0; k < 4; ++k)
                bytes[random.bounded(bytes.size())] = static_cast<char>(random.bounded(256));
        }
        if (kind == 2) bytes[136 + random.bounded(44)] = static_cast<char>(random.bounded(256));
        try {
            const ProductDefinition def = ProductDefinition::parse(bytes);
            std::array<float, 16> table{};
            Table05Generator::generate(def, table);
            ++generated;
        } catch (const VbError& e) {
            EXPECT_TRUE(libraryErrors.contains(e.number()))
                << "round " << round << ": " << e.number() << " " << e.what();
            ++refused;
        }
    }
    // Both counts must be positive, so the mutations are neither all harmless nor all refused.
    EXPECT_GT(generated, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace TRIMKIT_NS::test
