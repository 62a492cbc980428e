/*
 * Tests the product definition file: its name from the configuration byte, the parsing of
 * coefficients, names and formats, and LoadProductDefinition. That function finds the file for RAM
 * cell 65, fills the global definition state and builds the CO2 tables. Files are written from
 * testfiles::Pdt into a temporary program folder, with a production folder that is looked in first
 * once it is set. A failed load leaves DefinitionConfig at 0 and the earlier names in place.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;
using testfiles::Pdt;

namespace {

// 0xE0 is 224, so the file looked for is DEF00224.PDT.
constexpr uint8_t kConfig = 0xE0;  // platform 5

int eeWord(int high) {
    return static_cast<int>(EEImage[static_cast<size_t>(high)]) * 256 +
           static_cast<int>(EEImage[static_cast<size_t>(high + 1)]);
}

// Channels 0 and 1 fitted; record 1 models e^(B·x) up to 5000 ppm, whose
// table points 14..16 are 5100, 5000 and 4900; record 0 has no model.
Pdt definition() {
    Pdt pdt;
    pdt.records[0].channelOn = 1;
    pdt.records[0].tmax = 100;
    pdt.records[1].channelOn = 2;
    // Record 1's B is −66027·10^−8 = −0.00066027, the steep model of the table tests.
    pdt.records[1].mantissa = {1, -66027, 0, 0, 0};
    pdt.records[1].exponent = {0, -8, 0, 0, 0};
    pdt.records[1].tmax = 5000;
    pdt.names = {QByteArray("Temp"), QByteArray("CO2"), QByteArray(), QByteArray()};
    pdt.formats = {0, 4, 15, 7};
    return pdt;
}

class ProductDefinitionTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Each test gets program and production folders inside its own temporary folder, and
        // AppPath points at the program folder with a trailing slash.
        m_program = QDir(m_folder.path()).filePath(QStringLiteral("program"));
        m_production = QDir(m_folder.path()).filePath(QStringLiteral("production"));
        QDir().mkpath(m_program);
        QDir().mkpath(m_production);
        AppPath = m_program + QLatin1Char('/');
        RAMImage[65] = kConfig;
        RAMValid[65] = true;
        // DefinitionConfig 0 leaves no definition counted as loaded, so each test's load reads its
        // file.
        DefinitionConfig = 0;
    }

    QString programFile(const QString& name) const { return QDir(m_program).filePath(name); }

    QString m_program;
    QString m_production;
};

TEST_F(ProductDefinitionTest, FileIsNamedByTheConfigurationByteInFiveDigits) {
    // The byte is written in decimal, padded with zeros to five digits.
    EXPECT_EQ(ProductDefinitionFile::fileName(5), QStringLiteral("DEF00005.PDT"));
    EXPECT_EQ(ProductDefinitionFile::fileName(96), QStringLiteral("DEF00096.PDT"));
    EXPECT_EQ(ProductDefinitionFile::fileName(229), QStringLiteral("DEF00229.PDT"));
}

TEST_F(ProductDefinitionTest, CoefficientsAreMantissaTimesTenToTheExponent) {
    Pdt pdt;
    pdt.records[2].mantissa = {12345, -3, 7, 0, 250};
    pdt.records[2].exponent = {-6, 2, 0, 5, -2};
    pdt.records[2].tmax = 2000;
    pdt.records[2].channelOn = -1;
    pdt.formats = {1, 2, 3, 15};
    const auto file = ProductDefinitionFile::parse(pdt.bytes());
    ASSERT_TRUE(file.has_value());
    const ProductDefinitionFile::Record& r = file->records[2];
    // Each coefficient is mantissa·10^exponent: 12345·10^−6 = 0.012345, −3·10^2 = −300 and
    // 250·10^−2 = 2.5. Tmax, a negative channelOn and the four formats come out unchanged as
    // floats.
    EXPECT_FLOAT_EQ(r.model.A, 0.012345f);
    EXPECT_FLOAT_EQ(r.model.B, -300.0f);
    EXPECT_FLOAT_EQ(r.model.C, 7.0f);
    EXPECT_FLOAT_EQ(r.model.D, 0.0f);
    EXPECT_FLOAT_EQ(r.model.E, 2.5f);
    EXPECT_EQ(r.Tmax, 2000.0f);
    EXPECT_EQ(r.channelOn, -1.0f);
    EXPECT_EQ(file->channelFormats, (std::array<float, 4>{1, 2, 3, 15}));
}

TEST_F(ProductDefinitionTest, ChannelNamesDropZeroBytesAndSurroundingBlanks) {
    struct Case {
        QByteArray field;
        QString name;
    };
    // Zero bytes are removed anywhere in the field, blanks only at its ends. Byte 0x80 decodes to
    // the euro sign and 0xB0 to the degree sign, and a full 15-character name stays whole.
    const Case table[] = {
        {QByteArray("CO2"), QStringLiteral("CO2")},
        {QByteArray("  Temp 1   "), QStringLiteral("Temp 1")},
        {QByteArray("C\0O\0"
                    "2",
                    5),
         QStringLiteral("CO2")},
        {QByteArray("\x80 5\xB0"
                    "C"),
         QString::fromUtf8("\u20AC 5\u00B0C")},
        {QByteArray("123456789012345"), QStringLiteral("123456789012345")},
    };
    for (const Case& c : table) {
        Pdt pdt;
        pdt.names[3] = c.field;
        const auto file = ProductDefinitionFile::parse(pdt.bytes());
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->channelNames[3], c.name);
    }
}

TEST_F(ProductDefinitionTest, LoadFillsTheDefinitionAndBuildsTheTables) {
    testfiles::writeFile(programFile(QStringLiteral("DEF00224.PDT")), definition().bytes());
    // A successful load leaves StatusText empty, sets DefinitionConfig to the configuration byte
    // and fills the channel names, channelOn values and formats.
    ASSERT_TRUE(LoadProductDefinition());
    EXPECT_EQ(StatusText, QString());
    EXPECT_EQ(DefinitionConfig, kConfig);
    EXPECT_EQ(DefChannelName[0], QStringLiteral("Temp"));
    EXPECT_EQ(DefChannelName[1], QStringLiteral("CO2"));
    EXPECT_EQ(DefChannelOn[1], 2.0f);
    EXPECT_EQ(ChannelFormat[2], 15.0f);
    // Table 1 at 34..67; table 0 (no model) is not built.
    EXPECT_EQ(eeWord(34 + 28), 5100);
    EXPECT_EQ(eeWord(34 + 30), 5000);
    EXPECT_EQ(eeWord(34 + 32), 4900);
    for (int a = 0; a < 34; ++a) EXPECT_EQ(EEImage[static_cast<size_t>(a)], 0.0f);
}

TEST_F(ProductDefinitionTest, FileNameMatchesWithoutRegardToCase) {
    // The lower-case file name is still found.
    testfiles::writeFile(programFile(QStringLiteral("def00224.pdt")), definition().bytes());
    EXPECT_TRUE(LoadProductDefinition());
}

TEST_F(ProductDefinitionTest, MissingFileNamesThePathItLookedFor) {
    EXPECT_FALSE(LoadProductDefinition());
    // The status names the full path in the program folder and ends with the ", " that messages
    // carry.
    EXPECT_EQ(StatusText, QStringLiteral("Can't find file: ") +
                              programFile(QStringLiteral("DEF00224.PDT")) + QStringLiteral(", "));
    EXPECT_EQ(DefinitionConfig, 0);
}

TEST_F(ProductDefinitionTest, FileShorterThanItsLayoutIsRefused) {
    const QString path = programFile(QStringLiteral("DEF00224.PDT"));
    // A file cut to 639 bytes is a file error: DefinitionConfig returns to 0, and the channel
    // names from before stay, so nothing is half applied.
    testfiles::writeFile(path, definition().bytes().left(639));
    DefChannelName[0] = QStringLiteral("before");
    DefinitionConfig = 0x60;
    EXPECT_FALSE(LoadProductDefinition());
    EXPECT_EQ(StatusText, QStringLiteral("File error '") + path + QStringLiteral(", "));
    EXPECT_EQ(DefinitionConfig, 0) << "the next use tries again";
    EXPECT_EQ(DefChannelName[0], QStringLiteral("before"));
}

TEST_F(ProductDefinitionTest, CoefficientBeyondASingleIsAFileError) {
    Pdt pdt = definition();
    // 5·10^39 is beyond the largest float, about 3.4·10^38, so the whole file is refused.
    pdt.records[3].mantissa[2] = 5;
    pdt.records[3].exponent[2] = 39;
    const QString path = programFile(QStringLiteral("DEF00224.PDT"));
    testfiles::writeFile(path, pdt.bytes());
    EXPECT_FALSE(LoadProductDefinition());
    EXPECT_EQ(StatusText, QStringLiteral("File error '") + path + QStringLiteral(", "));
}

TEST_F(ProductDefinitionTest, ProductionFolderIsOffUntilSet) {
    // ProductionFolder is empty until set, and until then the program folder's file is loaded even
    // though a production copy exists.
    EXPECT_EQ(ProductionFolder::get(), QString());
    Pdt production = definition();
    production.names[0] = "Production";
    testfiles::writeFile(QDir(m_production).filePath(QStringLiteral("DEF00224.PDT")),
                         production.bytes());
    testfiles::writeFile(programFile(QStringLiteral("DEF00224.PDT")), definition().bytes());

    ASSERT_TRUE(LoadProductDefinition());
    EXPECT_EQ(DefChannelName[0], QStringLiteral("Temp"));

    // Once the production folder is set, its copy wins over the program folder's.
    ProductionFolder::set(m_production);
    ASSERT_TRUE(LoadProductDefinition());
    EXPECT_EQ(DefChannelName[0], QStringLiteral("Production"));
}

TEST_F(ProductDefinitionTest, ProductionFolderWithoutTheFileFallsBackToTheProgramFolder) {
    // A production folder that does not exist is passed over for the program folder without
    // failing the load.
    ProductionFolder::set(QDir(m_folder.path()).filePath(QStringLiteral("unreachable")));
    testfiles::writeFile(programFile(QStringLiteral("DEF00224.PDT")), definition().bytes());
    ASSERT_TRUE(LoadProductDefinition());
    EXPECT_EQ(DefChannelName[1], QStringLiteral("CO2"));
}

}  // namespace
