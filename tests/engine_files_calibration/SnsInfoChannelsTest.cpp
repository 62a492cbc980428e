/*
 * Tests the engine's channel helpers: names, presence, sensor types, case-byte decoding, and
 * conversion between raw words and text. Each test writes cells into the memory images with setRAM
 * and setEE, then checks what the helpers return and what they leave in StatusText. RAM cell 65
 * holds the configuration byte that picks the platform: 0xDD, 0xD6 and 0xB8 are checked against
 * GetPlatform as 6, 61 and 7. Table cases call ClearImages(30) first, so no cell leaks from one
 * row into the next. Parameterised suites round-trip every word through ValueToText and
 * TextToValue, and the line tests run against a virtual device to count its reads.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>

#include "EngineTestSupport.h"
#include "RoundTrip.h"
#include "TestFiles.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"

using namespace ventora;

namespace {

// A platform-6 device as its read leaves the image: configuration byte,
// fitted channels (cell 98), CO2/CO (cell 158) and what decides the variant.
void platform6(int config, int fitted, int e173 = 6, int e90 = 0, int e158 = 0) {
    // Cells 173 and 90 decide the variant: the tests use 173 = 1 for variant 1, and 90 = 1
    // together with configuration 0xDE for variant 2. The defaults leave most cases on the plain
    // variant.
    setRAM(65, static_cast<float>(config));
    setEE(98, static_cast<float>(fitted));
    setEE(99, 0);
    setEE(158, static_cast<float>(e158));
    setEE(159, 0);
    setEE(172, 0);
    setEE(173, static_cast<float>(e173));
    setEE(164, 0);
    setEE(165, 1);
    setEE(90, static_cast<float>(e90));
    setEE(91, 0);
}

// A platform-5 device whose definition is loaded: channel 0 in format 0,
// channel 1 in format 1, channel 2 in format 2; cells 205 and 206 name no
// channel.
void platform5() {
    setRAM(65, 0xE0);
    // Matching the RAM configuration lets the helpers use the fields set below as the loaded
    // definition. With this at 0, as in FailedDefinitionIsLoadedAgainOnTheNextLookup, a lookup
    // tries to read a definition file instead.
    DefinitionConfig = 0xE0;
    // Each index is a channel. Channel 3's format 4 is overwritten by the format tests, and
    // channel 2 is off, so its name reads as "OFF".
    ChannelFormat = {0, 1, 2, 4, 0};
    DefChannelName = {QStringLiteral("Temp"), QStringLiteral("CO2"), QStringLiteral("Hum"),
                      QStringLiteral("X"), QString()};
    DefChannelOn = {1, 1, 0, 1, 0};
    // In these cells the low nibble picks a channel and the high nibble a format: 0x41 puts
    // channel 1 in format 4. 0x0F points at channel 15, which the definition does not have, so
    // nothing is overridden.
    setRAM(205, 0x0F);
    setRAM(206, 0x0F);
    setRAM(207, 0);
}

class SnsInfoChannelsTest : public FrameTest {
protected:
    // Restores the C locale, because NumbersFollowTheSystemsDecimalSeparator switches the default
    // to German, which would change the decimal separator for every later test.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        FrameTest::TearDown();
    }
};

// Codes 0 and 1 swap names between configurations 0xDD and 0xDF. The fitted mask adds a number
// only when a second channel of the kind is fitted: 0x01 gives "Temp" but 0x03 gives "Temp 1". The
// relay flag turns codes 9 and 10 into relay names, and codes past 13 fall back to "Ch" plus the
// code.
TEST_F(SnsInfoChannelsTest, Platform6ChannelNames) {
    struct Case {
        int config;
        int fitted;  // cell 98
        float code;
        bool relay;
        const char* name;
    };
    const Case table[] = {
        {0xDD, 0x03, 0, false, "Out 1"},  {0xDF, 0x03, 0, false, "Out 2"},
        {0xDD, 0x03, 1, false, "Out 2"},  {0xDF, 0x03, 1, false, "Out 1"},
        {0xDD, 0x01, 2, false, "Temp"},   {0xDD, 0x03, 2, false, "Temp 1"},
        {0xDD, 0x03, 3, false, "Temp 2"}, {0xDD, 0x0C, 4, false, "AH 1"},
        {0xDD, 0x04, 4, false, "AH"},     {0xDD, 0x30, 7, false, "RH 2"},
        {0xDD, 0x00, 8, false, "Dtemp"},  {0xDD, 0x00, 9, true, "Relay 1"},
        {0xDD, 0x00, 9, false, "Out 3"},  {0xDD, 0x00, 10, true, "Relay 2"},
        {0xDD, 0x00, 10, false, "Out 4"}, {0xDD, 0x00, 11, false, "CO2"},
        {0xDD, 0x00, 12, false, "CO"},    {0xDD, 0x00, 13, false, "Error"},
        {0xDD, 0x00, 14, false, "Ch 14"},
    };
    for (const Case& c : table) {
        ClearImages(30);
        platform6(c.config, c.fitted);
        EXPECT_EQ(ChannelName(c.code, c.relay), QString::fromLatin1(c.name)) << c.code;
    }
}

// In variant 2 the CO sensor sits on output 4. Code 10 counts as an input and is named "CO", while
// code 12 is not present.
TEST_F(SnsInfoChannelsTest, Platform6Variant2HasCOOnOutput4) {
    platform6(0xDE, 0x03, 6, 0x01);
    EXPECT_TRUE(ChannelPresent(10, false, true));
    EXPECT_FALSE(ChannelPresent(12, false, false));
    EXPECT_FALSE(ChannelPresent(2, false, false));
    EXPECT_EQ(ChannelName(10, true), QStringLiteral("CO"));
}

TEST_F(SnsInfoChannelsTest, Platform6Presence) {
    struct Case {
        float code;
        bool noDtemp;
        bool inputsOnly;
        bool present;
    };
    // With this setup, code 3 is absent because only the first temperature is fitted. CO2 (code
    // 11) is absent and CO (code 12) present because cell 158 is 0x02. Dtemp drops out only when
    // noDtemp is set, and code 13 stays present even when only inputs are asked for.
    platform6(0xDE, 0x51, 6, 0, 0x02);  // temp 1, RH 1, Dtemp; no CO2
    const Case table[] = {
        {0, false, false, true},  {0, false, true, false},  {9, false, false, true},
        {2, false, false, true},  {3, false, false, false}, {6, false, false, true},
        {8, false, false, true},  {8, true, false, false},  {11, false, false, false},
        {12, false, false, true}, {13, false, true, true},  {14, false, false, false},
    };
    for (const Case& c : table)
        EXPECT_EQ(ChannelPresent(c.code, c.noDtemp, c.inputsOnly), c.present) << c.code;

    setEE(173, 1);  // variant 1: no relays or outputs 3 and 4
    EXPECT_FALSE(ChannelPresent(9, false, false));
    EXPECT_FALSE(ChannelPresent(10, false, false));
}

// Cells 58 and 59 hold the sensor types of codes 11 and 12. Code 13 gives 0 and leaves StatusText
// alone, while code 4 gives 0 and replaces whatever status text was there.
TEST_F(SnsInfoChannelsTest, SensorTypesAndUnknownChannels) {
    platform6(0xDD, 0x03);
    setEE(58, 2);
    setEE(59, 9);
    EXPECT_EQ(ChannelType(11), 2);
    EXPECT_EQ(ChannelType(12), 9);
    EXPECT_EQ(ChannelType(13), 0);
    EXPECT_EQ(StatusText, QString());
    StatusText = QStringLiteral("earlier");
    EXPECT_EQ(ChannelType(4), 0);
    EXPECT_EQ(StatusText, QStringLiteral("Unknown channel '4'."));
}

// On platform 61, presence answers false and reports "Ej klart", yet names still resolve: code 15
// is "Dtemp".
TEST_F(SnsInfoChannelsTest, Platform61IsNotDoneForPresence) {
    setRAM(65, 0xD6);
    EXPECT_FALSE(ChannelPresent(5, false, false));
    EXPECT_EQ(StatusText, QStringLiteral("Ej klart"));
    EXPECT_EQ(ChannelName(15, false), QStringLiteral("Dtemp"));
}

// A channel's case byte sits at a base cell plus the code: 218 on platform 6, 792 on platform 7.
// The same byte 0x4F gives scale 100 on platform 6 but 16 on platform 7.
TEST_F(SnsInfoChannelsTest, CaseByteDecoding) {
    struct Case {
        int config;
        int caseByte;
        float divisor;
        int scale;
        int isSigned;
        const char* unit;
    };
    const Case table[] = {
        {0xDD, 0x00, 1, 1, 0, ""},      {0xDD, 0x8A, 100, 1, 1, "F"},
        {0xDD, 0x25, 1000, 10, 0, "C"}, {0xDD, 0x4F, 10, 100, 0, "V"},
        {0xDD, 0x70, 1, 163, 0, "ppm"}, {0xDD, 0x1C, 1, 1, 0, "tool"},
        {0xB8, 0x4F, 10, 16, 0, "V"},   {0xB8, 0x98, 1, 1, 0, "g/kg"},
    };
    for (const Case& c : table) {
        ClearImages(30);
        setRAM(65, static_cast<float>(c.config));
        const int cell = c.config == 0xB8 ? 792 + 4 : 218 + 4;
        setEE(cell, static_cast<float>(c.caseByte));
        SCOPED_TRACE(c.caseByte);
        EXPECT_EQ(ChannelDivisor(4), c.divisor);
        EXPECT_EQ(ChannelScale(4), c.scale);
        EXPECT_EQ(ChannelSigned(4), c.isSigned);
        EXPECT_EQ(UnitText(4), QString::fromLatin1(c.unit));
    }
}

// Platform 5 has no case bytes: the divisor comes back 0, signed comes back 1, and the status says
// "Ej klart".
TEST_F(SnsInfoChannelsTest, Platform5HasNoCaseBytes) {
    platform5();
    EXPECT_EQ(ChannelSigned(1), 1);
    EXPECT_EQ(ChannelDivisor(1), 0.0f);
    EXPECT_EQ(StatusText, QStringLiteral("Ej klart"));
}

struct TextCase {
    int config;
    int caseCell;
    int caseByte;
    float raw;
    float code;
    bool noOffset;
    bool keepFraction;
    const char* text;
};

// 0x8A is signed °F in hundredths. Raw 7150 minus the 5000 offset is 2150, that is 21.50 °C, shown
// as 70.7 °F; with noOffset, raw 2150 gives the same text. 0x87 turns 4990 into (4990 − 5000) / 10
// = −1. On platform 7, 65436 is the signed word −100, shown as −10. With scale 16, 1000 / 16 =
// 62.5, shown as 62 unless keepFraction is set.
TEST_F(SnsInfoChannelsTest, RawValuesAsText) {
    const TextCase table[] = {
        {0xDD, 218 + 2, 0x8A, 7150, 2, false, false, "70.7"},  // signed °F hundredths
        {0xDD, 218 + 2, 0x8A, 2150, 2, true, false, "70.7"},
        {0xDD, 218 + 11, 0x10, 850, 11, false, false, "850"},    // ppm
        {0xDD, 218 + 6, 0x36, 54321, 6, false, false, "54.32"},  // % hundredths, scale 10
        {0xDD, 218 + 6, 0x36, 54321, 6, false, true, "54.321"},
        {0xDD, 218 + 2, 0x87, 4990, 2, false, false, "-1"},    // signed °C tenths
        {0xB8, 792 + 4, 0x03, 65436, 4, false, false, "-10"},  // platform 7 signed word
        {0xB8, 792 + 5, 0x40, 1000, 5, false, false, "62"},    // scale 16
        {0xB8, 792 + 5, 0x40, 1000, 5, false, true, "62.5"},
        {0xA8, 7960 + 5, 0x11, 1234, 5, false, false, "1.234"},  // platform 8 like 7
    };
    for (const TextCase& c : table) {
        ClearImages(30);
        setRAM(65, static_cast<float>(c.config));
        setEE(c.caseCell, static_cast<float>(c.caseByte));
        EXPECT_EQ(ValueToText(c.raw, c.code, c.noOffset, c.keepFraction),
                  QString::fromLatin1(c.text))
            << c.raw;
    }
}

// The reverse path: 70.7 °F gives (70.7 − 32) / 1.8 ≈ 21.4999, which rounds to 2150 hundredths,
// plus 5000 gives 7150; 70.68 gives 7149. "-1,0 C" accepts a comma and a trailing unit. The error
// byte keeps only the low byte, so 300 − 256 = 44. With scale 16, 62 becomes 62 × 16 = 992, and on
// platform 8 every text gives 0.
TEST_F(SnsInfoChannelsTest, TypedTextsAsRawValues) {
    struct Case {
        int config;
        int caseCell;
        int caseByte;
        const char* text;
        float code;
        bool noOffset;
        float raw;
    };
    const Case table[] = {
        {0xDD, 218 + 2, 0x8A, "70.7", 2, false, 7150},  // (70.7 − 32) / 1.8 = 21.4999…
        {0xDD, 218 + 2, 0x8A, "70.68", 2, false, 7149},
        {0xDD, 218 + 2, 0x8A, "70.701", 2, false, 7150},  // to the nearest word
        {0xDD, 218 + 2, 0x87, "-1,0 C", 2, false, 4990},
        {0xDD, 218 + 2, 0x87, "-1", 2, true, -10},
        {0xDD, 218 + 6, 0x36, "54.32", 6, false, 54320},
        {0xDD, 218 + 13, 0x00, "300", 13, false, 44},  // the error byte: its low byte
        {0xB8, 792 + 4, 0x03, "-10", 4, false, 65436},
        {0xB8, 792 + 5, 0x40, "62.5", 5, false, 1000},
        {0xB8, 792 + 5, 0x40, "62", 5, false, 992},      // scale 16: the step shown as 62
        {0xDD, 218 + 6, 0x2A, "70.7", 6, false, 21500},  // °F hundredths, scale 10: step 2150
        {0xA8, 7960 + 5, 0x11, "1.234", 5, false, 0},    // platform 8 has no conversion
    };
    for (const Case& c : table) {
        ClearImages(30);
        setRAM(65, static_cast<float>(c.config));
        setEE(c.caseCell, static_cast<float>(c.caseByte));
        EXPECT_EQ(TextToValue(QString::fromLatin1(c.text), c.code, c.noOffset), c.raw) << c.text;
    }
}

TEST_F(SnsInfoChannelsTest, Platform5FormatsBothWays) {
    struct Case {
        int format;
        float raw;
        const char* text;
        const char* unit;
        const char* typed;
        float typedRaw;
    };
    const Case table[] = {
        {0, 7155, "21.6", "C", "21.6", 7160},    {1, 7049, "20", "C", "20", 7000},
        {2, 7000, "68", "F", "68", 7000},        {3, 5000, "32", "F", "32", 5000},
        {4, 5850, "850", "ppm", "850", 5850},    {5, 5125, "0.12", "%", "0.125", 5125},
        {6, 5125, "12.5", "%", "12.5", 5125},    {7, 5125, "1.25", "%", "1.25", 5125},
        {8, 5125, "12.5", "g/kg", "12.5", 5125}, {9, 5125, "1.25", "g/kg", "1.25", 5125},
        {15, 6000, "1", "%", "1", 6000},         {11, 6000, "", "", "1", 5000},
    };
    for (const Case& c : table) {
        platform5();
        // platform5() resets ChannelFormat on each pass, so only channel 3's format changes per
        // row.
        ChannelFormat[3] = static_cast<float>(c.format);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ValueToText(c.raw, 3), QString::fromLatin1(c.text));
        EXPECT_EQ(UnitText(3), QString::fromLatin1(c.unit));
        EXPECT_EQ(TextToValue(QString::fromLatin1(c.typed), 3), c.typedRaw);
    }
}

// Cell 206 is checked after 205, so its format wins for channel 1. Code 7 names no definition
// channel, so its raw value is shown unchanged.
TEST_F(SnsInfoChannelsTest, Platform5RamCellsOverrideTheDefinitionsFormat) {
    platform5();
    EXPECT_EQ(UnitText(1), QStringLiteral("C"));
    setRAM(205, 0x41);  // channel 1 in format 4
    EXPECT_EQ(UnitText(1), QStringLiteral("ppm"));
    setRAM(206, 0x21);  // checked second: it wins
    EXPECT_EQ(UnitText(1), QStringLiteral("F"));
    EXPECT_EQ(ValueToText(1234, 7), QStringLiteral("1234")) << "no definition channel";
}

// Cell 205 now names channel 1, so channel 0 takes its format from the high nibble of cell 207.
// UnitText also writes that format, 5, back into ChannelFormat[0].
TEST_F(SnsInfoChannelsTest, Platform5UnitTextTakesChannelZerosFormatFromCell207) {
    platform5();
    setRAM(205, 0x01);
    setRAM(207, 0x50);
    EXPECT_EQ(UnitText(0), QStringLiteral("%"));
    EXPECT_EQ(ChannelFormat[0], 5.0f);
}

// Names come from DefChannelName unless the channel is off, in which case they read "OFF". Channel
// 4 is off and has no name, so it is not present.
TEST_F(SnsInfoChannelsTest, Platform5NamesComeFromTheDefinition) {
    platform5();
    EXPECT_EQ(ChannelName(1, false), QStringLiteral("CO2"));
    EXPECT_EQ(ChannelName(2, false), QStringLiteral("OFF"));
    EXPECT_EQ(ChannelName(4, false), QStringLiteral("OFF"));
    EXPECT_TRUE(ChannelPresent(3, false, false));
    EXPECT_FALSE(ChannelPresent(4, false, false));
}

// The first lookup finds no file, returns an empty name and leaves a "Can't find file: " status.
// Once the definition file for configuration 224 (0xE0) exists, the next lookup loads it and
// records 0xE0 as DefinitionConfig.
TEST_F(SnsInfoChannelsTest, FailedDefinitionIsLoadedAgainOnTheNextLookup) {
    AppPath = m_folder.path() + QLatin1Char('/');
    setRAM(65, 0xE0);
    DefinitionConfig = 0;
    EXPECT_EQ(ChannelName(0, false), QString());
    EXPECT_TRUE(StatusText.startsWith(QStringLiteral("Can't find file: ")));
    StatusText.clear();

    testfiles::Pdt pdt;
    pdt.records[0].channelOn = 1;
    pdt.names[0] = "Temp";
    testfiles::writeFile(QDir(m_folder.path()).filePath(QStringLiteral("DEF00224.PDT")),
                         pdt.bytes());
    EXPECT_EQ(ChannelName(0, false), QStringLiteral("Temp"));
    EXPECT_EQ(DefinitionConfig, 0xE0);
}

// Under a German locale the text uses a comma, and both Common::ParseNumber and TextToValue accept
// it back.
TEST_F(SnsInfoChannelsTest, NumbersFollowTheSystemsDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    setRAM(65, 0xDD);
    setEE(220, 0x8A);
    const QString text = ValueToText(7150, 2);
    EXPECT_EQ(text, QStringLiteral("70,7"));
    EXPECT_FLOAT_EQ(Common::ParseNumber(text), 70.7f);
    EXPECT_EQ(TextToValue(text, 2), 7150.0f);
}

// The word the windows store for a converted value: its high and low byte.
int64_t storedWord(float value) {
    // Rebuilds the 16-bit word from the converted value's high and low bytes, so the round trip
    // compares whole words, as 65436 for −100.
    return Common::HiByte(value) * 256 + Common::LoByte(value);
}

// A channel's case byte on a platform: every decimals, unit, extra divisor
// and offset flag.
struct CaseByteCase {
    int platform;
    int caseByte;
};

class ShownValuesReadBack : public SnsInfoChannelsTest,
                            public ::testing::WithParamInterface<CaseByteCase> {};

// For every case byte, each raw word shown as text must read back as the same stored word, and the
// status must stay empty.
TEST_P(ShownValuesReadBack, AsTheWordsTheyWereShownFrom) {
    const auto [platform, caseByte] = GetParam();
    const int config = platform == 7 ? 0xB8 : platform == 61 ? 0xD6 : 0xDD;
    const int cell = platform == 7 ? 792 + 2 : 218 + 2;
    setRAM(65, static_cast<float>(config));
    setEE(cell, static_cast<float>(caseByte));
    ASSERT_EQ(GetPlatform(), platform);
    EXPECT_TRUE(roundtrip::roundTrips(
        [](int64_t raw) { return ValueToText(static_cast<float>(raw), 2); },
        [](const QString& text) { return storedWord(TextToValue(text, 2)); }));
    EXPECT_EQ(StatusText, QString());
}

// Platforms 6 and 61 get all 256 case bytes and platform 7 gets 128, 640 cases in all.
std::vector<CaseByteCase> everyCaseByte() {
    std::vector<CaseByteCase> cases;
    for (const int platform : {6, 61, 7}) {
        // Bit 7 is the offset flag of platforms 6 and 61; platform 7 has none.
        for (int b = 0; b < (platform == 7 ? 0x80 : 0x100); ++b) cases.push_back({platform, b});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCaseByte, ShownValuesReadBack, ::testing::ValuesIn(everyCaseByte()),
                         [](const ::testing::TestParamInfo<CaseByteCase>& info) {
                             // Names each case in upper-case, two-digit hex, as Platform7_Case0A.
                             const QString hex = QString::number(info.param.caseByte, 16);
                             return "Platform" + std::to_string(info.param.platform) + "_Case" +
                                    hex.toUpper().rightJustified(2, QLatin1Char('0')).toStdString();
                         });

class Platform5ShownValuesReadBack : public SnsInfoChannelsTest,
                                     public ::testing::WithParamInterface<int> {};

// Runs the same round trip over the platform-5 formats in the list below; format 11, which shows
// no text, is not in it.
TEST_P(Platform5ShownValuesReadBack, AsTheWordsTheyWereShownFrom) {
    platform5();
    ChannelFormat[3] = static_cast<float>(GetParam());
    EXPECT_TRUE(roundtrip::roundTrips(
        [](int64_t raw) { return ValueToText(static_cast<float>(raw), 3); },
        [](const QString& text) { return storedWord(TextToValue(text, 3)); }));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, Platform5ShownValuesReadBack,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Format" + std::to_string(info.param);
                         });

class SnsInfoChannelsLineTest : public VirtualLineTest {};

// With a silent port the case byte can't be read, so the text comes back empty with a status
// saying why, and typed text gives 0.
TEST_F(SnsInfoChannelsLineTest, UnreadableCaseByteGivesNoTextAndSaysWhy) {
    startDevice(Platform6);
    port().setSilent(true);
    setRAM(65, 0xDD);
    EXPECT_EQ(ValueToText(7150, 2), QString());
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    EXPECT_EQ(TextToValue(QStringLiteral("21.5"), 2), 0.0f);
}

// RAM cells 20 and 21 hold 0xFF 0x9C, read back as 65436. Only one request goes out, and code 16
// adds none.
TEST_F(SnsInfoChannelsLineTest, LiveValuesReadTheChannelsOwnCells) {
    auto& line = startDevice(Platform7);
    const std::vector<uint8_t> temp{0xFF, 0x9C};
    line.state().writeRam(12 + 8, temp);
    setRAM(65, 0xB8);
    EXPECT_EQ(ChannelValue(4, false), 65436.0f);
    EXPECT_EQ(requests(), std::vector<QByteArray>{bytes({130, 20, 150})});
    EXPECT_EQ(ChannelValue(16, false), 0.0f);
    EXPECT_EQ(requests().size(), 1u) << "code 16 reads nothing";
}

// The CO2 word 0x0352 is 850. The first read refreshes the whole block over several requests. A
// second read within two seconds adds none, and after a 2.5-second advance the same number of
// requests is made again.
TEST_F(SnsInfoChannelsLineTest, Platform6BlockRefreshReadsTheMeasurementAreaAtMostEveryTwoSeconds) {
    auto& line = startDevice(Platform6);
    const std::vector<uint8_t> co2{0x03, 0x52};
    line.state().writeRam(30, co2);
    setRAM(65, 0xDD);
    EXPECT_EQ(ChannelValue(11, true), 850.0f);
    const size_t reads = requests().size();
    EXPECT_GT(reads, 1u);
    EXPECT_EQ(ChannelValue(11, true), 850.0f);
    EXPECT_EQ(requests().size(), reads);
    clock().advance(2.5);
    ChannelValue(11, true);
    EXPECT_EQ(requests().size(), 2 * reads);
}

}  // namespace
