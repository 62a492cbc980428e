/*
 * Checks how NumberRange and TypedNumber read typed numbers. TypedNumber accepts one optional
 * sign, a point or a comma as the decimal mark, and surrounding spaces, and refuses anything else
 * whatever the default QLocale. NumberRange clamps a gas level to 0 and a percentage to 100
 * through asLevel, and orders the ends of a falling conversion. It answers typed text with the
 * number read when that number lies within its ends, and the range's unit may follow it.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <optional>

#include "ventora/engine/NumberRange.h"
#include "ventora/engine/NumberText.h"

using ventora::NumberRange;
using ventora::TypedNumber;

namespace {

// The desktop's language for one test.
class ScopedLocale {
public:
    // m_before is built before this body runs, so it holds the default locale in force before the
    // switch; the destructor restores it.
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~ScopedLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

struct Reading {
    const char* typed;
    // Empty when the text must be refused.
    std::optional<double> number;
};

// clang-format off
const Reading kReadings[] = {
    {"23.000", 23.0}, {"23,000", 23.0}, {"23,5", 23.5}, {"-7", -7.0}, {" 5 ", 5.0},
    {".5", 0.5}, {",5", 0.5}, {"5.", 5.0}, {"-0,25", -0.25}, {"60535", 60535.0},
    {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {",", std::nullopt},
    {"1a2", std::nullopt}, {"5-3", std::nullopt}, {"1.2.3", std::nullopt},
    {"1.234,5", std::nullopt}, {"+5", 5.0}, {"+0,5", 0.5}, {"+", std::nullopt},
    {"+-5", std::nullopt}, {"-+5", std::nullopt}, {"++5", std::nullopt}, {"1e3", std::nullopt},
    {"23 C", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt},
    {"\u0663", std::nullopt}, {"5xxxxxxxxx", std::nullopt},
};
// clang-format on

TEST(NumberRangeTest, ATypedNumberReadsTheSameWhateverTheDesktopsLanguage) {
    // Every reading is repeated under each locale, so a locale that treated the comma as grouping
    // would show up as a mismatch.
    for (const char* locale : {"C", "en_US", "de_DE", "sv_SE"}) {
        const ScopedLocale language(locale);
        for (const Reading& r : kReadings)
            EXPECT_EQ(TypedNumber(QString::fromUtf8(r.typed)), r.number)
                << locale << " " << r.typed;
    }
}

struct Policy {
    const char* name;
    NumberRange range;
    double low;
    double high;
    const char* message;
};

// What a level or a concentration takes, against what its cell holds.
TEST(NumberRangeTest, ALevelOfAGasIsNeverBelow0AndAPercentNeverAbove100) {
    const auto ppm = QStringLiteral("ppm");
    const auto percent = QStringLiteral("%");
    const auto celsius = QStringLiteral("C");
    // clang-format off
    const Policy cases[] = {
        {"ppm level", NumberRange(QStringLiteral("CO2 PRE ALARM"), -4990, 27767, ppm).asLevel(),
         0, 27767, "CO2 PRE ALARM takes 0 to 27767 ppm"},
        {"% level", NumberRange(QStringLiteral("P1 B"), 0, 32767, percent).asLevel(),
         0, 100, "P1 B takes 0 to 100 %"},
        {"% with offset", NumberRange(QStringLiteral("CO2 concentration"), -50, 605.35, percent).asLevel(),
         0, 100, "CO2 concentration takes 0 to 100 %"},
        {"temperature", NumberRange(QStringLiteral("Temperature"), -50, 605.35, celsius).asLevel(),
         -50, 605.35, "Temperature takes -50 to 605.35 C"},
        // A range and a difference are no level: they keep their ends.
        {"range", NumberRange(QStringLiteral("P-range vent CO2"), -5000, 5000, ppm),
         -5000, 5000, "P-range vent CO2 takes -5000 to 5000 ppm"},
        // A gas cell that holds only what is below 0 takes 0 alone.
        {"all below 0", NumberRange(QStringLiteral("Level"), -20, -10, ppm).asLevel(),
         0, 0, "Level takes 0 to 0 ppm"},
    };
    // clang-format on
    for (const Policy& c : cases) {
        // The message has the form "<name> takes <low> to <high> <unit>", using the ends after
        // asLevel.
        EXPECT_EQ(c.range.low(), c.low) << c.name;
        EXPECT_EQ(c.range.high(), c.high) << c.name;
        EXPECT_EQ(c.range.message(), QLatin1String(c.message)) << c.name;
    }
}

// A falling conversion: the highest word shows the lowest value.
TEST(NumberRangeTest, TheEndsOfAFallingConversionAreOrdered) {
    // Word 0 shows 5000, and word 65535 shows 5000 - 65535 = -60535, so the converted ends come
    // out swapped and must be ordered.
    const NumberRange r = NumberRange::ofCell(
        QStringLiteral("Level"), QStringLiteral("ppm"), 0, 65535,
        [](double word) { return QString::number(5000 - word); },
        [](const QString& text) { return 5000 - text.toDouble(); });
    EXPECT_EQ(r.low(), -60535);
    EXPECT_EQ(r.high(), 5000);
    EXPECT_EQ(r.asLevel().low(), 0);
    EXPECT_EQ(r.asLevel().high(), 5000);
    // As a level the range runs from 0 to 5000, so 400 is taken and -1 is refused.
    EXPECT_TRUE(r.asLevel().answer(QStringLiteral("400")));
    EXPECT_FALSE(r.asLevel().answer(QStringLiteral("-1")));
}

struct Answer {
    const char* typed;
    std::optional<double> taken;
};

TEST(NumberRangeTest, AnAnswerIsANumberWithinTheEndsAndTheNumberItIsRead) {
    // Both ends are included: -3276.8 and 3276.7 are taken, while one tenth beyond either end is
    // refused.
    const NumberRange range(QStringLiteral("Temperature 1"), -3276.8, 3276.7, QStringLiteral("C"));
    // clang-format off
    const Answer cases[] = {
        {"23,0", 23.0}, {"23.000", 23.0}, {"-3276.8", -3276.8}, {"3276,7", 3276.7},
        {"3276.8", std::nullopt}, {"-3276.9", std::nullopt}, {"23000", std::nullopt},
        {"abc", std::nullopt},
        // The unit the range shows may follow the number; no other text may.
        {"23 C", 23.0}, {"23C", 23.0}, {"23 \u00B0C", 23.0}, {" -3276,8 c ", -3276.8},
        {"23 F", std::nullopt}, {"23 ppm", std::nullopt}, {"C 23", std::nullopt},
        {"23 C C", std::nullopt}, {"C", std::nullopt}, {"- C", std::nullopt},
    };
    // clang-format on
    const ScopedLocale language("de_DE");
    // Even under de_DE the point stays a decimal mark, so "23.000" reads 23, not 23000; takes must
    // agree with whether answer produced a number.
    for (const Answer& a : cases) {
        EXPECT_EQ(range.answer(QString::fromUtf8(a.typed)), a.taken) << a.typed;
        // A box takes what an answer takes.
        EXPECT_EQ(range.takes(QString::fromUtf8(a.typed)), a.taken.has_value()) << a.typed;
    }
}

}  // namespace
