/*
 * Checks the digital trigger model on a virtual clock. start takes a time and a minutes flag, and
 * refuses a time of zero or a start while a run is going. step reports the moving end of the
 * animated line and whether the time is up.
 */
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "ventora/sensors/transmitter/model/DigitalTrigger.h"

using namespace ventora::transmitter;

namespace {

class DigitalTriggerTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ScopedClock scope{clock};
    DigitalTrigger trigger;
};

TEST_F(DigitalTriggerTest, TheLineGrowsOverTheTimeAndTheTriggerEndsOnTime) {
    ASSERT_TRUE(trigger.start(5, false));
    // At the start x1 equals the reference x2 of 720, so the line has no length; over 5 s it moves
    // to 390, and at 2.5 s it sits halfway, at 555.
    EXPECT_DOUBLE_EQ(trigger.step(true).x1, 720);
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(trigger.step(true).x1, 555);
    clock.advance(2.4);
    DigitalTrigger::Step s = trigger.step(true);
    EXPECT_FALSE(s.ended);
    EXPECT_TRUE(trigger.running());
    clock.advance(0.1);
    s = trigger.step(true);
    EXPECT_TRUE(s.ended);
    EXPECT_DOUBLE_EQ(s.x1, 390);
    EXPECT_FALSE(trigger.running());
}

TEST_F(DigitalTriggerTest, MinutesRunSixtyTimesLonger) {
    ASSERT_TRUE(trigger.start(5, true));
    clock.advance(299);
    EXPECT_FALSE(trigger.step(false).ended);
    clock.advance(1);
    EXPECT_TRUE(trigger.step(false).ended);
}

TEST_F(DigitalTriggerTest, NoTimeOrARunningTriggerStartsNothing) {
    EXPECT_FALSE(trigger.start(0, false));
    EXPECT_FALSE(trigger.running());
    ASSERT_TRUE(trigger.start(3, false));
    clock.advance(1);
    // A second start 1 s into a 3 s run is refused, and the first run still ends at 3 s.
    EXPECT_FALSE(trigger.start(10, false));
    clock.advance(2);
    EXPECT_TRUE(trigger.step(true).ended);
}

TEST_F(DigitalTriggerTest, AnElapsedTriggerEndsAtTheNextStepAfterAPause) {
    ASSERT_TRUE(trigger.start(5, false));
    // After an hour's pause the next step ends the run at once, and a new start is then accepted.
    clock.advance(3600);
    EXPECT_TRUE(trigger.step(false).ended);
    EXPECT_TRUE(trigger.start(1, false));
}

TEST(DigitalTriggerReference, SegmentsOfBothPictures) {
    const auto p = DigitalTrigger::reference(true);
    const auto n = DigitalTrigger::reference(false);
    EXPECT_EQ(p.x1, 390);
    EXPECT_EQ(p.x2, 720);
    EXPECT_EQ(p.y1, 180);
    EXPECT_EQ(n.y1, 600);
}

}  // namespace
