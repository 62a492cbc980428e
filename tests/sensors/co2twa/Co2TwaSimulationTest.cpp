/*
 * Checks Co2TwaSimulation::AlarmStates, which reads the screen's typed levels and channel boxes
 * and gives each row an alarm state. Row 2 gets none. Rows 0, 1 and 4 alarm when their value is at
 * or above the level, and row 3 (low temperature) when its value is at or below it. Row 0 compares
 * the TWA box when twaOnRow0 is set and the momentary box otherwise. Text is read loosely: a comma
 * works as the decimal point, trailing junk is dropped, and an empty level counts as zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/sensors/co2twa/Co2TwaSimulation.h"

using ventora::co2twa::Co2TwaSimulation;

namespace {

// One screen: typed levels and channel values, and the states expected of
// rows 0, 1, 3 and 4 ('A' alarm, 'O' OK).
struct SimCase {
    const char* name;
    const char* level;  // the level under test, in the row of the case
    int row;
    const char* value;  // the compared channel box
    bool twaOnRow0;
    bool alarm;
};

class Co2TwaSimulationTest : public ::testing::TestWithParam<SimCase> {};

TEST_P(Co2TwaSimulationTest, ARowAlarmsAtItsThreshold) {
    const SimCase& c = GetParam();
    Co2TwaSimulation::Screen s;
    // Far-off levels keep the other rows quiet.
    s.levels = {QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("99"),
                QStringLiteral("-99"), QStringLiteral("99")};
    s.levels[static_cast<size_t>(c.row)] = QString::fromLatin1(c.level);
    s.twaOnRow0 = c.twaOnRow0;
    const QString value = QString::fromLatin1(c.value);
    // Rows 3 and 4 compare the temperature box; the unused boxes get values far from any level.
    s.temperature = c.row >= 3 ? value : QStringLiteral("20");
    s.momentary = c.row <= 1 && !(c.row == 0 && c.twaOnRow0) ? value : QStringLiteral("0");
    s.twa = c.row == 0 && c.twaOnRow0 ? value : QStringLiteral("0");
    const auto states = Co2TwaSimulation::AlarmStates(s);
    ASSERT_TRUE(states[static_cast<size_t>(c.row)].has_value());
    EXPECT_EQ(*states[static_cast<size_t>(c.row)], c.alarm);
    // Row 2 is never given a state.
    EXPECT_FALSE(states[2].has_value());
}

// clang-format off
const SimCase kCases[] = {
    {"MainAtLevel",          "0.10", 1, "0.10", false, true},
    {"MainBelowLevel",       "0.10", 1, "0.09", false, false},
    {"PreFollowsMomentary",  "0.5",  0, "0.5",  false, true},
    {"PreFollowsTwa",        "0.5",  0, "0.6",  true,  true},
    {"PreTwaBelow",          "0.5",  0, "0.4",  true,  false},
    {"LowAtLevel",           "15",   3, "15",   false, true},
    {"LowAbove",             "15",   3, "15.1", false, false},
    {"HighAtLevel",          "30",   4, "30",   false, true},
    {"HighBelow",            "30",   4, "29.9", false, false},
    {"CommaDecimal",         "0,10", 1, "0.10", false, true},
    {"EmptyLevelIsZero",     "",     1, "0",    false, true},
    {"HalfTypedValue",       "0.10", 1, "0.1x", false, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, Co2TwaSimulationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With level 1, momentary 5 and TWA 0.5: on TWA, 0.5 < 1 gives no alarm; on momentary, 5 ≥ 1
// alarms.
TEST(Co2TwaSimulationChoice, RowZeroIgnoresTheOtherCo2Box) {
    Co2TwaSimulation::Screen s;
    s.levels = {QStringLiteral("1"), QStringLiteral("99"), QString(), QStringLiteral("-99"),
                QStringLiteral("99")};
    s.momentary = QStringLiteral("5");
    s.twa = QStringLiteral("0.5");
    s.twaOnRow0 = true;
    EXPECT_FALSE(*Co2TwaSimulation::AlarmStates(s)[0]);
    s.twaOnRow0 = false;
    EXPECT_TRUE(*Co2TwaSimulation::AlarmStates(s)[0]);
}

}  // namespace
