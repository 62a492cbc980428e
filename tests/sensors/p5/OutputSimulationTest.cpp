/*
 * Checks SimulateOutput, which gives one output's value from its settings, the five functions and
 * the trigger. An analogue output starts at its base line and adds the contribution of each
 * function with an input that feeds it, held between 0 and 100 after every step. A digital output
 * switches on at the top end and off at the bottom, holding its previous value between them. An
 * active trigger adds its signed level to the outputs it feeds.
 */
#include <gtest/gtest.h>

#include "ventora/sensors/p5/OutputSimulation.h"

using namespace ventora::sensors::p5;

namespace {

// A function with an input row; feeds selects which of the two outputs it drives, output 0 by
// default.
SimFunction feeding(int shape, double x, double a, double b, bool out1 = true, bool out2 = false) {
    SimFunction f;
    f.hasInput = true;
    f.input = x;
    f.a = a;
    f.b = b;
    f.shape = shape;
    f.feeds = {out1, out2};
    return f;
}

// An analogue output with its base line and previous value.
SimOutput analogue(double baseLine, double previous = 0) {
    SimOutput o;
    o.baseLine = baseLine;
    o.previous = previous;
    return o;
}

TEST(OutputSimulationTest, BaseLinePlusOneRisingFunction) {
    const std::array<SimFunction, 5> f{feeding(7, 500, 0, 1000)};
    // Output 0 gets 10 + 50 = 60; output 1 is not fed and stays at its base line of 10.
    EXPECT_EQ(SimulateOutput(0, analogue(10), f, {}), 60);
    EXPECT_EQ(SimulateOutput(1, analogue(10), f, {}), 10);
}

TEST(OutputSimulationTest, SumIsLimitedAfterEveryFunction) {
    const std::array<SimFunction, 5> f{feeding(7, 800, 0, 1000), feeding(7, 800, 0, 1000),
                                       feeding(4, 500, 0, 1000)};
    // 80 + 80 is held at 100 before the third takes 50 away.
    EXPECT_EQ(SimulateOutput(0, analogue(0), f, {}), 50);
}

// Code 4 at x = 1000 gives -100, held at 0.
TEST(OutputSimulationTest, NegativeSumShowsZero) {
    const std::array<SimFunction, 5> f{feeding(4, 1000, 0, 1000)};
    EXPECT_EQ(SimulateOutput(0, analogue(0), f, {}), 0);
}

TEST(OutputSimulationTest, FunctionWithoutAChannelRowContributesNothing) {
    std::array<SimFunction, 5> f{feeding(7, 1000, 0, 1000)};
    f[0].hasInput = false;
    EXPECT_EQ(SimulateOutput(0, analogue(20), f, {}), 20);
}

TEST(OutputSimulationTest, FunctionWithAEqualToBFollowingAnotherAddsItsOwnStep) {
    const std::array<SimFunction, 5> f{feeding(7, 500, 0, 1000), feeding(7, 10, 100, 100)};
    // The second function has a = b = 100 and x = 10 below them, so its step is off and the sum
    // stays 50.
    EXPECT_EQ(SimulateOutput(0, analogue(0), f, {}), 50);
}

// previous is fed back each step: 1000 switches on (100), 500 holds 100, 0 switches off, and 500
// then holds 0.
TEST(OutputSimulationTest, DigitalOutputSwitchesAtTheEndsAndHoldsBetween) {
    SimOutput digital;
    digital.digital = true;
    digital.baseLine = 40;  // not used by a digital output
    const double inputs[] = {1000, 500, 0, 500};
    const int expected[] = {100, 100, 0, 0};
    for (int step = 0; step < 4; ++step) {
        const std::array<SimFunction, 5> f{feeding(7, inputs[step], 0, 1000)};
        digital.previous = SimulateOutput(0, digital, f, {});
        EXPECT_EQ(digital.previous, expected[step]) << step;
    }
}

TEST(OutputSimulationTest, ActiveTriggerAddsItsSignedLevelToTheOutputsItFeeds) {
    const std::array<SimFunction, 5> none{};
    SimTrigger trigger;
    trigger.active = true;
    trigger.level = 30;
    trigger.feeds = {true, false};
    // Level 30 on the fed output 0 gives 70 and leaves output 1 at 40; a level of -30 gives 10,
    // and an inactive trigger adds nothing.
    EXPECT_EQ(SimulateOutput(0, analogue(40), none, trigger), 70);
    EXPECT_EQ(SimulateOutput(1, analogue(40), none, trigger), 40);
    trigger.level = -30;
    EXPECT_EQ(SimulateOutput(0, analogue(40), none, trigger), 10);
    trigger.active = false;
    EXPECT_EQ(SimulateOutput(0, analogue(40), none, trigger), 40);
}

}  // namespace
