/*
 * Tests Sim::outputs. It turns named channel values into four output percentages: each output
 * starts from its base line, each routed function adds its share, and the sum is cut to 0..100.
 * The trigger and digital-output levels are added on top, rounding follows the base-line case, and
 * a digital-mode output feeds back the value it showed last time. The worked cases use channel CO2
 * with A = 400 and B = 1400.
 */
#include <gtest/gtest.h>

#include <string>

#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

using namespace ventora::transmitter;
using Sim = TransmitterSimulation;

namespace {

// Shape codes for Function::shape. In the cases below, 8 and 10 add -100 at A to +100 at B, 7 adds
// 0 to +100 and 4 adds 0 to -100.
constexpr int FPslope = 8;
constexpr int FNsignNslope = 4;
constexpr int FPsignPslope = 7;
constexpr int FDigPslope = 10;

// P1 reads "CO2" (channel box 1) with A = 400 and B = 1400, routed to Out 1.
Sim::Inputs oneFunction(int shape, float value) {
    // Functions find their value by matching channel to an entry in channelNames, and
    // channelValues gives the value at the same position. Here "CO2" reads value.
    Sim::Inputs in;
    in.channelNames = {QStringLiteral("Temp"), QStringLiteral("CO2")};
    in.channelValues = {21.0f, value};
    Sim::Function& p1 = in.functions[0];
    // routed[0] routes P1 to Out 1 only.
    p1.routed[0] = true;
    p1.channel = QStringLiteral("CO2");
    p1.a = 400;
    p1.b = 1400;
    p1.shape = shape;
    return in;
}

struct OutCase {
    const char* name;
    int shape;
    float value;
    float baseLine;
    bool inverted;
    int out1;
};

class OneFunctionOnOut1 : public ::testing::TestWithParam<OutCase> {};

TEST_P(OneFunctionOnOut1, FollowsTheChannelValue) {
    const OutCase& c = GetParam();
    Sim::Inputs in = oneFunction(c.shape, c.value);
    in.outputs[0].baseLine = c.baseLine;
    in.outputs[0].inverted = c.inverted;
    const auto out = Sim::outputs(in);
    EXPECT_EQ(out[0], c.out1);
    // Nothing is routed to the other outputs: they show their base line 0.
    EXPECT_EQ(out[1], 0);
}

// Shape 8: at 900 (the midpoint) it adds 0. At 650 (a quarter of the way) it adds -50, which
// cancels a base line of 50. At A it adds -100, cut to 0, and the inverted case turns that 0 into
// 100. Shape 4 at 900 adds -50 to 100, giving 50. Shape 10 at 1150 (75 %) adds +50, just as shape
// 8 would.
INSTANTIATE_TEST_SUITE_P(
    Simulation, OneFunctionOnOut1,
    ::testing::Values(OutCase{"SlopeAtTheMiddle", FPslope, 900, 0, false, 0},
                      OutCase{"SlopeAtB", FPslope, 1400, 0, false, 100},
                      OutCase{"SlopeAtAIsCutTo0", FPslope, 400, 0, false, 0},
                      OutCase{"InputAboveBIsPinned", FPslope, 2000, 0, false, 100},
                      OutCase{"SlopeQuarterWay", FPslope, 650, 50, false, 0},
                      OutCase{"InvertedAtA", FPslope, 400, 0, true, 100},
                      OutCase{"NegativeShapeAtA", FNsignNslope, 400, 100, false, 100},
                      OutCase{"NegativeShapeMidway", FNsignNslope, 900, 100, false, 50},
                      OutCase{"NegativeShapeAtB", FNsignNslope, 1400, 100, false, 0},
                      OutCase{"DigitalShapeAsItsTwin", FDigPslope, 1150, 0, false, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Simulation, BaseLinesAloneAreCutTo0To100) {
    Sim::Inputs in;
    in.outputs[0].baseLine = -20;
    in.outputs[1].baseLine = 150;
    in.outputs[2].baseLine = 42.5f;
    in.outputs[3].baseLine = 43.5f;
    // Halves round to the even integer: 42.5 gives 42 and 43.5 gives 44.
    EXPECT_EQ(Sim::outputs(in), (std::array<int, 4>{0, 100, 42, 44}));
}

TEST(Simulation, TheSumIsCutAfterEveryAddition) {
    Sim::Inputs in = oneFunction(FPsignPslope, 1200);  // +80
    in.functions[1] = in.functions[0];                 // +80 again
    in.functions[2] = in.functions[0];
    in.functions[2].shape = FNsignNslope;  // -80
    // Cut only at the end, the sum would be 80 + 80 - 80 = 80. The cut after each addition caps
    // the first two at 100, which leaves 20.
    EXPECT_EQ(Sim::outputs(in)[0], 20);    // 0 + 80 + 80 -> 100, - 80
}

TEST(Simulation, UnknownChannelOrEqualPointsAddNothing) {
    Sim::Inputs in = oneFunction(FPsignPslope, 1200);
    in.outputs[0].baseLine = 30;
    // "O2" is not in channelNames, so P1 finds no value and adds nothing.
    in.functions[0].channel = QStringLiteral("O2");
    EXPECT_EQ(Sim::outputs(in)[0], 30);
    in = oneFunction(FPsignPslope, 1200);
    in.outputs[0].baseLine = 30;
    // With A equal to B there is no span, and the function adds nothing.
    in.functions[0].a = in.functions[0].b = 900;
    EXPECT_EQ(Sim::outputs(in)[0], 30);
}

TEST(Simulation, BBelowAPinsTheInputAtA) {
    Sim::Inputs in = oneFunction(FPslope, 50);
    in.functions[0].a = 1400;
    in.functions[0].b = 400;
    in.outputs[0].baseLine = 100;
    // The input is pinned at A, where shape 8 adds -100.
    EXPECT_EQ(Sim::outputs(in)[0], 0);  // 100 - 100
}

TEST(Simulation, TriggerAndDigitalOutputAddTheirLevelsWhereRoutedAndOn) {
    Sim::Inputs in;
    in.outputs[0].triggerRouted = true;
    in.outputs[1].digitalOutputRouted = true;
    in.outputs[2].triggerRouted = true;
    in.outputs[2].digitalOutputRouted = true;
    in.triggerLevel = 70;
    in.digitalLevel = 40;
    EXPECT_EQ(Sim::outputs(in), (std::array<int, 4>{0, 0, 0, 0}));
    in.triggerActive = true;
    EXPECT_EQ(Sim::outputs(in), (std::array<int, 4>{70, 0, 70, 0}));
    in.digitalOutputOn = true;
    // Levels add only when both routed and active. Out 3 gets 70 + 40 = 110, cut to 100. Out 4 has
    // nothing routed and stays 0.
    EXPECT_EQ(Sim::outputs(in), (std::array<int, 4>{70, 40, 100, 0}));
}

TEST(Simulation, DigitalModeHoldsItsStateBetween0And100) {
    Sim::Inputs in = oneFunction(FPsignPslope, 400);
    in.outputs[0].digitalMode = true;
    const auto at = [&](float value) {
        in.channelValues[1] = value;
        // Each result is fed back as shown, so every call sees the previous state. That previous
        // state is what makes the hysteresis.
        in.outputs[0].shown = static_cast<float>(Sim::outputs(in)[0]);
        return in.outputs[0].shown;
    };
    EXPECT_EQ(at(400), 0);
    EXPECT_EQ(at(410), 0);
    EXPECT_EQ(at(1390), 0);
    // From 0, the output switches to 100 only when the value reaches B. It then holds 100 at 410
    // and drops back only at A.
    EXPECT_EQ(at(1400), 100);
    EXPECT_EQ(at(410), 100);
    EXPECT_EQ(at(400), 0);
}

}  // namespace
