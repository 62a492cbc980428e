/*
 * Tests the conversions between 16-bit device words and user text. lngToSint and SintToLng map
 * words to signed values and back. getVal reads the leading number of typed text, and holdsNumber
 * says whether there is one. ConvToUser, ConvFromUser and GetChanUnit follow each channel's case
 * byte, which sets the decimals, unit and an extra divisor. A parameterised suite runs every case
 * byte 0 to 0x7F and checks that each shown text reads back as the word it came from, or is
 * refused.
 */
#include <QLocale>

#include "CalibrationTest.h"
#include "RoundTrip.h"
#include "trimkit/ValueConversions.h"

namespace TRIMKIT_NS::test {
namespace {

TEST(ValueConversions, SixteenBitReadings) {
    // Words 32768 to 65535 map to negatives. Anything outside 0 to 65535 raises overflow, error 6,
    // in one direction only.
    EXPECT_EQ(voCalProcedure::lngToSint(65535), -1);
    EXPECT_EQ(voCalProcedure::lngToSint(32768), -32768);
    EXPECT_EQ(voCalProcedure::lngToSint(32767), 32767);
    EXPECT_VB_ERROR(voCalProcedure::lngToSint(-1), 6);
    EXPECT_VB_ERROR(voCalProcedure::lngToSint(65536), 6);
    EXPECT_EQ(voCalProcedure::SintToLng(-1), 65535);
    EXPECT_EQ(voCalProcedure::SintToLng(12), 12);
}

TEST(ValueConversions, TypedTextGivesItsLeadingNumber) {
    const struct {
        const char* text;
        float value;
        bool holdsNumber;
    } cases[] = {
        // clang-format off
        // text        value   holds a number
        {"12,5 ppm",   12.5f,  true},
        {"1.000,5",    1.0f,   true},   // read up to the second point
        {"abc",        0.0f,   false},
        {"1e3",        13.0f,  true},   // the letter is dropped
        {"5-3",        5.0f,   true},
        {"-7.25",      -7.25f, true},
        {"",           0.0f,   false},
        {"-",          0.0f,   false},
        {" 21,5 C",    21.5f,  true},
        // clang-format on
    };
    // getVal takes a comma or a point as the decimal mark, stops at the second mark, and skips
    // letters. A minus counts only at the start. Text with no digits gives 0 and holdsNumber
    // false.
    for (const auto& c : cases) {
        EXPECT_EQ(voCalProcedure::getVal(QString::fromUtf8(c.text)), c.value) << c.text;
        EXPECT_EQ(ValueConversions::holdsNumber(QString::fromUtf8(c.text)), c.holdsNumber)
            << c.text;
    }
}

// Case bytes: decimals in bits 0-1, unit in bits 2-4, extra divisor in bits 5-6.
constexpr int caseByte(int decimals, int unit, int divisor = 0) {
    // For example caseByte(3, 4) is 3 | 16 = 19, and caseByte(3, 5, 1) is 3 | 20 | 32 = 55.
    return decimals | unit << 2 | divisor << 5;
}

class ChannelConversions : public CalibrationTest {
protected:
    void SetUp() override { plug(8); }
    // Tests that change the default locale get the C locale back here even when they fail.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    void setCase(int channel, int value) {
        device->set(QStringLiteral("eaCaseChannel_%1").arg(channel), value);
    }
    voCalProcedure p;
};

TEST_F(ChannelConversions, TenthsOfPpm) {
    setCase(5, caseByte(3, 4));
    float v = 1234;
    // ConvToUser also writes the user value back through its float argument, so v becomes 123.4.
    EXPECT_EQ(p.ConvToUser(v, 5), "123.4");
    EXPECT_EQ(v, 123.4f);
    // ConvFromUser parses like getVal, so the comma and the trailing unit are accepted.
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("123,4 ppm"), 5), 1234);
    EXPECT_EQ(p.GetChanUnit(5), "ppm");
}

TEST_F(ChannelConversions, FahrenheitConvertsBothWays) {
    setCase(4, caseByte(3, 2));
    // Raw 215 is 21.5 C at tenths, and 21.5 * 1.8 + 32 = 70.7 F; the text reads back as 215.
    EXPECT_EQ(p.ConvToUser(215.0f, 4), "70.7");
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("70.7"), 4), 215);
    EXPECT_EQ(p.GetChanUnit(4), QString::fromUtf8("\u00B0F"));
}

TEST_F(ChannelConversions, RawWordsAreSignedAndExtraDivisorApplies) {
    setCase(6, caseByte(0, 1));
    // With no decimals the word is shown signed: 65535 is -1, and -1 stores as 65535.
    EXPECT_EQ(p.ConvToUser(65535.0f, 6), "-1");
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("-1"), 6), 65535);
    EXPECT_EQ(p.GetChanUnit(6), "C");
    setCase(7, caseByte(3, 5, 1));  // tenths after a divisor of 10
    // The divisor of 10 and then tenths give 1234 / 10 / 10 = 12.34.
    EXPECT_EQ(p.ConvToUser(1234.0f, 7), "12.34");
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("12.34"), 7), 1234);
    // 4000 * 100 = 400000 raw cannot fit a 16-bit word.
    EXPECT_VB_ERROR(p.ConvFromUser(QStringLiteral("4000"), 7), 6);  // 400000 raw does not fit
}

TEST_F(ChannelConversions, CommaOnlyWhenAskedFor) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    setCase(5, caseByte(2, 4));
    // The third argument asks for the locale's decimal mark; without it the text uses a point.
    EXPECT_EQ(p.ConvToUser(12345.0f, 5, true), "123,45");
    EXPECT_EQ(p.ConvToUser(12345.0f, 5), "123.45");
}

TEST_F(ChannelConversions, OnlyTheDecimalSeparatorFollowsTheUser) {
    // Swedish writes its minus as U+2212; the texts keep the plain "-".
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    setCase(5, caseByte(3, 4));
    // 65535 is -1 raw, -0.1 in tenths; only the decimal mark turns Swedish, and the minus stays
    // ASCII.
    EXPECT_EQ(p.ConvToUser(65535.0f, 5, true), "-0,1");
    EXPECT_EQ(p.ConvToUser(65411.0f, 5), "-12.5");
}

TEST_F(ChannelConversions, ChannelNineTakesItsUnitFromChannelFour) {
    setCase(9, caseByte(0, 3));
    setCase(4, caseByte(0, 1));
    // Channel 9's unit text depends on channel 4's case byte, read from the sensor image.
    EXPECT_EQ(p.GetChanUnit(9), "litre/sec");
    setCase(4, caseByte(0, 2));
    // The image is not reread, so channel 4's change does not show yet.
    EXPECT_EQ(p.GetChanUnit(9), "litre/sec");  // the image keeps what it read
    setCase(4, caseByte(0, 4));
    voCalProcedure fresh;
    // ClearAll and a new Connect make the image read the new case byte, and with channel 4 at unit
    // 4 channel 9 shows no unit.
    sensor->ClearAll();
    sensor->Connect(1, -1);
    EXPECT_EQ(fresh.GetChanUnit(9), "");
}

TEST_F(ChannelConversions, ChannelWithoutCaseByteIsNotFound) {
    // Channel 16 has no case byte cell, which raises 1110.
    EXPECT_VB_ERROR(p.GetChanUnit(16), 1110);
}

TEST_F(ChannelConversions, SmallValuesAreShownInPlainDigits) {
    setCase(4, caseByte(1, 0, 2));  // thousandths after a divisor of 16.375
    // 1 / 1000 / 16.375 = 1/16375, shown in plain digits with no exponent, and read back exactly
    // as 1.
    EXPECT_EQ(p.ConvToUser(1.0f, 4), "0.00006106871");
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("0.00006106871"), 4), 1);
    EXPECT_EQ(p.ConvToUser(65535.0f, 4), "-0.00006106871");
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("-0.00006106871"), 4), 65535);
}

TEST_F(ChannelConversions, TextOfTheLastWordStoresTheLastWord) {
    setCase(4, caseByte(1, 2, 1));  // degF of thousandths after a divisor of 10
    // 32750 to 32767 all show 37.9, whose nearest word would be 32778.
    EXPECT_EQ(p.ConvToUser(32767.0f, 4), "37.9");
    // Reading text back is bounded by what the last word shows, so "37.9" stores 32767 and not the
    // nearest word.
    EXPECT_EQ(p.ConvFromUser(QStringLiteral("37.9"), 4), 32767);
    EXPECT_VB_ERROR(p.ConvFromUser(QStringLiteral("38"), 4), 6);  // past what any word shows
}

// Every decimals, unit and extra divisor of a case byte.
class ShownValuesReadBack : public ChannelConversions, public ::testing::WithParamInterface<int> {};

TEST_P(ShownValuesReadBack, AsTheWordsTheyWereShownFrom) {
    setCase(4, GetParam());
    EXPECT_TRUE(roundtrip::roundTrips(
        [this](int64_t raw) { return p.ConvToUser(static_cast<float>(raw), 4); },
        [this](const QString& text) -> int64_t {
            try {
                return static_cast<int64_t>(p.ConvFromUser(text, 4));
            } catch (const VbError&) {
                return -1;  // refused
            }
        }));
}

// Two decimal bits, three unit bits and two divisor bits make 7 bits, so 0x80 values cover every
// case byte.
INSTANTIATE_TEST_SUITE_P(EveryCaseByte, ShownValuesReadBack, ::testing::Range(0, 0x80),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names run Case00 to Case7F, two upper-case hex digits.
                             const QString hex = QString::number(info.param, 16).toUpper();
                             return "Case" + hex.rightJustified(2, QLatin1Char('0')).toStdString();
                         });

}  // namespace
}  // namespace TRIMKIT_NS::test
