#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "ventora/sensors/transmitter/model/JumperPanel.h"

using namespace ventora;
using namespace ventora::transmitter;
using L = JumperPanel::Letter;

namespace {

JumperPanel::Values letters(float a, float b, float c, float d, float e, float f, float g, float i,
                            float k) {
    JumperPanel::Values v;
    v.a = a, v.b = b, v.c = c, v.d = d, v.e = e, v.f = f, v.g = g, v.i = i, v.k = k;
    return v;
}

// Values a range jumper gives: A < B < C, D < E < F, and K and I where the
// trigger level stays within its range.
struct JumperCase {
    const char* name;
    JumperPanel::Values typed;
};
void PrintTo(const JumperCase& c, std::ostream* os) {
    *os << c.name;
}

class JumperRoundTrip : public ::testing::TestWithParam<JumperCase> {};

TEST_P(JumperRoundTrip, TheRefreshShowsTheTypedValuesAgain) {
    VirtualClock clock;
    ScopedClock scope(clock);
    const JumperPanel::Values& typed = GetParam().typed;
    const JumperPanel::Derived d = JumperPanel::derive(typed, {});
    EXPECT_EQ(d.points.B[1], typed.c);
    EXPECT_EQ(d.points.A[1], -typed.c);
    EXPECT_EQ((d.points.A[2] + d.points.B[2]) / 2, typed.d);
    const JumperPanel::Values shown = JumperPanel::shown(d.points, d.triggerLevelPercent);
    for (const L letter : JumperPanel::Letters)
        EXPECT_EQ(shown[letter], typed[letter]) << JumperPanel::letterName(letter).toStdString();
    // Every pass of the four searches each way let the window run.
    EXPECT_GT(clock.yieldCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Jumper, JumperRoundTrip,
    ::testing::Values(
        JumperCase{"Range2000", letters(1000, 1500, 2000, 800, 900, 1000, 1400, 1200, 1600)},
        JumperCase{"Range5000", letters(2000, 3500, 5000, 1000, 1500, 2000, 3000, 4000, 3500)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JumperSearches, AlwaysEndEvenWhenNothingBalances) {
    VirtualClock clock;
    ScopedClock scope(clock);
    // All functions flat: no sum ever reaches 100; every search runs until
    // its step has halved to 0.
    FunctionPoints flat;
    const JumperPanel::Values shown = JumperPanel::shown(flat, 0);
    EXPECT_TRUE(std::isfinite(shown.b));
    EXPECT_LT(clock.yieldCount(), 3 * 170);
}

struct UnmetCase {
    const char* name;
    JumperPanel::Values typed;
    const char* message;
};
void PrintTo(const UnmetCase& c, std::ostream* os) {
    *os << c.name;
}

class JumperSearchesUnmet : public ::testing::TestWithParam<UnmetCase> {};

// A letter no point can give: its search runs its step down to 0 far from
// its target, and the set is refused naming that letter.
TEST_P(JumperSearchesUnmet, RefuseTheSetNamingTheLetter) {
    VirtualClock clock;
    ScopedClock scope(clock);
    const UnmetCase& c = GetParam();
    EXPECT_EQ(JumperPanel::derive(c.typed, {}).refusal, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Jumper, JumperSearchesUnmet,
    ::testing::Values(
        // Below -C the first function is at its floor: no P4 lifts the sum to 100.
        UnmetCase{"BBelowTheRange", letters(1000, -3000, 2000, 800, 900, 1000, 1400, 1200, 1600),
                  "Jumper value B = -3000 cannot be met; nothing was written."},
        // P6 ends at 500 %: no trigger level within reach lies that far.
        UnmetCase{"IFarAboveC", letters(1000, 1500, 2000, 800, 900, 1000, 1400, 10000, 1600),
                  "Jumper value K = 1600 cannot be met; nothing was written."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JumperSearches, MeetTheFactorySet) {
    VirtualClock clock;
    ScopedClock scope(clock);
    const JumperPanel::Values factory = letters(1000, 1500, 2000, 800, 900, 1000, 1400, 1200, 1600);
    const JumperPanel::Derived d = JumperPanel::derive(factory, {});
    EXPECT_TRUE(d.refusal.isEmpty()) << d.refusal.toStdString();
    EXPECT_TRUE(JumperPanel::refusalOnShow(factory, d.points, 20).isEmpty());
}

TEST(JumperSearches, ShowBackOfPointsThatGiveNoLetterIsRefused) {
    VirtualClock clock;
    ScopedClock scope(clock);
    const JumperPanel::Values factory = letters(1000, 1500, 2000, 800, 900, 1000, 1400, 1200, 1600);
    FunctionPoints stored = JumperPanel::derive(factory, {}).points;
    // P1's A point wrapped past its word: P1 now rises from 28768 ppm.
    stored.A[1] = 28768;
    EXPECT_EQ(JumperPanel::refusalOnShow(factory, stored, 20),
              QStringLiteral("Jumper value B = 1500 cannot be met; nothing was written."));
}

struct RefusalCase {
    const char* name;
    L letter;
    const char* text;
    const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class JumperRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(JumperRefusals, NameTheBoxAndDeriveNothing) {
    const RefusalCase& c = GetParam();
    const auto reading = JumperPanel::read([&](L letter) {
        return letter == c.letter ? QString::fromUtf8(c.text) : QStringLiteral("100");
    });
    EXPECT_FALSE(reading.values.has_value());
    EXPECT_EQ(reading.refusal, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Jumper, JumperRefusals,
    ::testing::Values(RefusalCase{"CZero", L::C, "0", "Jumper value C must not be 0."},
                      RefusalCase{"CZeroWithComma", L::C, "0,0", "Jumper value C must not be 0."},
                      RefusalCase{"BLetters", L::B, "abc", "Jumper value B must be a number."},
                      RefusalCase{"KEmpty", L::K, "", "Jumper value K must be a number."},
                      RefusalCase{"ITrailingLetters", L::I, "12x",
                                  "Jumper value I must be a number."}),
    [](const auto& info) { return std::string(info.param.name); });

// The values a letter may take with the others as the factory set has them
// (C 2000, D 800, F 1000), every point cell holding -5000 to 27767 ppm.
struct EndsCase {
    const char* name;
    L letter;
    float c;
    double low;
    double high;
};
void PrintTo(const EndsCase& c, std::ostream* os) {
    *os << c.name;
}

class JumperLetterEnds : public ::testing::TestWithParam<EndsCase> {};

TEST_P(JumperLetterEnds, KeepEveryPointTheLetterGivesInItsCell) {
    const EndsCase& c = GetParam();
    JumperPanel::Values others = letters(1000, 1500, c.c, 800, 900, 1000, 1400, 1200, 1600);
    std::array<JumperPanel::Ends, 7> cells{};
    cells.fill({-5000, 27767});
    const std::optional<JumperPanel::Ends> ends = JumperPanel::letterEnds(c.letter, others, cells);
    ASSERT_TRUE(ends.has_value());
    EXPECT_EQ(ends->low, c.low);
    EXPECT_EQ(ends->high, c.high);
}

INSTANTIATE_TEST_SUITE_P(Jumper, JumperLetterEnds,
                         ::testing::Values(
                             // P4's A point is A / C * 100.
                             EndsCase{"A", L::A, 2000, -100000, 555340},
                             EndsCase{"ANegativeC", L::A, -2000, -555340, 100000},
                             // P1 runs from -C to C.
                             EndsCase{"C", L::C, 2000, -5000, 5000},
                             // P2's A point is 2D - F, P5's D / C * 100.
                             EndsCase{"D", L::D, 2000, -2000, 14383},
                             // P2 runs from 2D - F to F.
                             EndsCase{"F", L::F, 2000, -5000, 6600},
                             // P3 runs from G - 100 to G.
                             EndsCase{"G", L::G, 2000, -4900, 27767},
                             // P6 runs from (I - 100) / C * 100 to I / C * 100.
                             EndsCase{"I", L::I, 2000, -99900, 555340},
                             // What the searches of a read can find.
                             EndsCase{"B", L::B, 2000, -19998, 19998},
                             EndsCase{"E", L::E, 2000, -19998, 19998},
                             EndsCase{"K", L::K, 2000, -19998, 19998}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JumperLetterEnds, ScaledLettersHaveNoneWhileCIsZero) {
    std::array<JumperPanel::Ends, 7> cells{};
    cells.fill({-5000, 27767});
    const JumperPanel::Values others = letters(1000, 1500, 0, 800, 900, 1000, 1400, 1200, 1600);
    for (const L letter : {L::A, L::D, L::I})
        EXPECT_FALSE(JumperPanel::letterEnds(letter, others, cells).has_value())
            << JumperPanel::letterName(letter).toStdString();
}

TEST(JumperReading, TakesCommaOrPointAndBlanks) {
    const auto reading = JumperPanel::read([](L letter) {
        return letter == L::D ? QStringLiteral(" 12,5 ") : QStringLiteral("7.25");
    });
    ASSERT_TRUE(reading.values.has_value());
    EXPECT_EQ(reading.values->d, 12.5f);
    EXPECT_EQ(reading.values->c, 7.25f);
}

}  // namespace
