#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TransmitterImage.h"
#include "common/Clock.h"
#include "ventora/frame/MemoryImages.h"
#include "ventora/sensors/transmitter/model/JumperPanel.h"

using namespace ventora;
using namespace ventora::transmitter;
using L = JumperPanel::Letter;

namespace {

// The transfer lines of the six functions: P1..P3 map A..B to -100..100,
// P4..P6 map P1's percentage from their A..B to 0..100. Equal points fail,
// which gives 0.
float funk(const FunctionPoints& p, int n, float x) {
    const auto line = [&](int m, float v, float scale, float offset, float low) {
        if (p.B[m] == p.A[m]) return 0.0f;
        const float r = (v - p.A[m]) / (p.B[m] - p.A[m]) * scale - offset;
        return std::fmax(low, std::fmin(100.0f, r));
    };
    if (n >= 1 && n <= 3) return line(n, x, 200.0f, 100.0f, -100.0f);
    if (n >= 4 && n <= 6) return line(n, funk(p, 1, x), 100.0f, 0.0f, 0.0f);
    return 0.0f;
}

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
    const JumperPanel::Derived d = JumperPanel::derive(typed, {}, funk);
    EXPECT_EQ(d.points.B[1], typed.c);
    EXPECT_EQ(d.points.A[1], -typed.c);
    EXPECT_EQ((d.points.A[2] + d.points.B[2]) / 2, typed.d);
    const JumperPanel::Values shown = JumperPanel::shown(d.points, d.triggerLevelPercent, funk);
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
    const JumperPanel::Values shown = JumperPanel::shown(flat, 0, funk);
    EXPECT_TRUE(std::isfinite(shown.b));
    EXPECT_LT(clock.yieldCount(), 3 * 170);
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

TEST(JumperReading, TakesCommaOrPointAndBlanks) {
    const auto reading = JumperPanel::read([](L letter) {
        return letter == L::D ? QStringLiteral(" 12,5 ") : QStringLiteral("7.25");
    });
    ASSERT_TRUE(reading.values.has_value());
    EXPECT_EQ(reading.values->d, 12.5f);
    EXPECT_EQ(reading.values->c, 7.25f);
}

class JumperStore : public TransmitterImageTest {};

TEST_F(JumperStore, KeepsEveryFlagBitAndLimitsTheTriggerLevel) {
    loadVariant(3);
    for (int i = 0; i < 6; ++i) {
        EEImage[107 + 5 * i] = i % 2 ? 0x80 : 0x00;
        EEImage[109 + 5 * i] = i % 2 ? 0x00 : 0x80;
    }
    EEImage[136] = 0x80;
    JumperPanel::Derived d;
    for (int n = 1; n <= 6; ++n) {
        d.points.A[n] = 10.0f * n;
        d.points.B[n] = 100.0f * n;
    }
    d.triggerLevelPercent = -180;  // the search may end beyond the cell
    JumperPanel::store(d);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(int(EEImage[107 + 5 * i]) & 0x80, i % 2 ? 0x80 : 0) << i;
        EXPECT_EQ(int(EEImage[109 + 5 * i]) & 0x80, i % 2 ? 0 : 0x80) << i;
    }
    EXPECT_EQ(EEImage[136], 0x80 + 127);
    for (int a = 107; a <= 136; ++a) {
        EXPECT_GE(EEImage[a], 0) << a;
        EXPECT_LE(EEImage[a], 255) << a;
        EXPECT_EQ(EEImage[a], std::floor(EEImage[a])) << a;
    }
}

}  // namespace
