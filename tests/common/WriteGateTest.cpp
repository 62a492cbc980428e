// The write gate's rule on a line of its own, with no device: when it looks
// at the unit, what a look that went stale does, what a refusal stops, and
// when a lock's answer needs the gate's look to count. The line's activity
// is told to common/LineEvents.h as the protocol layers tell it, on virtual
// time.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "common/Clock.h"
#include "common/LineEvents.h"
#include "common/RecordedCommand.h"
#include "common/UnlockedUnits.h"
#include "common/WriteGate.h"

namespace {

using Found = WriteGate::Look::Found;
using Frame = WriteGate::Frame;
using Attempt = WriteGate::Attempt;

const UnitIdentity kUnit{0xB8, 12345};
const UnitIdentity kOther{0xB8, 54321};

// The line as the exchanges tell of it, on a clock of its own.
class LineTest : public ::testing::Test {
protected:
    LineTest() {
        UnlockedUnits::setKeeper(nullptr);
        UnlockedUnits::clear();
        // Whatever an earlier test left: the line is alive from now on.
        exchange();
        LineEvents::count();
    }
    ~LineTest() override { UnlockedUnits::clear(); }

public:
    // A request goes out and its reply is there `replyAfter` seconds later;
    // the waits find it missing until then, each slice of 10 ms, and the
    // program handles it `handledAfter` seconds after it came.
    void exchange(double replyAfter = 0.01, double handledAfter = 0.0) {
        LineEvents::sent();
        const double came = clock.monotonicSeconds() + replyAfter;
        while (clock.monotonicSeconds() + 0.01 < came) {
            clock.advance(0.01);
            LineEvents::awaited(clock.monotonicSeconds());
        }
        clock.advance(came - clock.monotonicSeconds() + handledAfter);
        LineEvents::answered();
    }

protected:
    // A gate whose looks find `found`; `looks` counts them. `onLook` runs at
    // the end of each.
    WriteGate gate(Found found = Found::Expected, std::function<void()> onLook = {}) {
        return WriteGate(
            [this, found, onLook](int) {
                ++looks;
                exchange();
                exchange();
                if (onLook) onLook();
                return WriteGate::Look{
                    found, found == Found::Another ? QStringLiteral("another") : QString(),
                    found == Found::Another ? kOther : kUnit};
            },
            3);
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    int looks = 0;
};

TEST_F(LineTest, AnUnbrokenRunOfExchangesIsLookedAtOnceBeforeItsFirst) {
    WriteGate g = gate();
    for (const Frame frame : {Frame::Read, Frame::Write, Frame::Read, Frame::Write}) {
        EXPECT_EQ(WriteGate::beforeAttempt(frame, false), Attempt::Go);
        exchange();
    }
    EXPECT_EQ(looks, 1);
}

// What happens between two exchanges of a step, and whether the second, a
// read as much as a write, goes after a look.
struct Between {
    const char* name;
    std::function<void(LineTest&, VirtualClock&)> happen;
    bool looks;
};

void PrintTo(const Between& between, std::ostream* os) {
    *os << between.name;
}

class BetweenTwoExchangesTest : public LineTest,
                                public ::testing::WithParamInterface<std::tuple<Between, Frame>> {};

TEST_P(BetweenTwoExchangesTest, TheNextExchangeLooksFirstAfterAnEvent) {
    const auto& [between, frame] = GetParam();
    WriteGate g = gate();
    ASSERT_EQ(WriteGate::beforeAttempt(Frame::Read, false), Attempt::Go);
    between.happen(*this, clock);
    const int before = looks;
    EXPECT_EQ(WriteGate::beforeAttempt(frame, false), Attempt::Go);
    EXPECT_EQ(looks - before, between.looks ? 1 : 0);
}

const Between kBetween[] = {
    {"AnsweredAtOnce", [](LineTest& l, VirtualClock&) { l.exchange(); }, false},
    {"AnsweredAfterHalfASecondOfWaiting", [](LineTest& l, VirtualClock&) { l.exchange(0.5); },
     false},
    {"AFailedExchange",
     [](LineTest& l, VirtualClock&) {
         LineEvents::sent();
         LineEvents::exchangeFailed();
     },
     true},
    {"AQuestion", [](LineTest&, VirtualClock&) { LineEvents::asked(); }, true},
    {"AQuietSpellUnderTheLimit", [](LineTest&, VirtualClock& c) { c.advance(0.15); }, false},
    {"AQuietSpellOverTheLimit", [](LineTest&, VirtualClock& c) { c.advance(0.25); }, true},
    // The reply was there at once; the program got to it a second later.
    {"AReplyHandledLate", [](LineTest& l, VirtualClock&) { l.exchange(0.01, 1.0); }, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BetweenTwoExchangesTest,
                         ::testing::Combine(::testing::ValuesIn(kBetween),
                                            ::testing::Values(Frame::Read, Frame::Write)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Frame::Read ? "_ThenARead"
                                                                            : "_ThenAWrite");
                         });

// An attempt that failed is itself a moment the cable may have moved
// across: the exchange's retry goes after a look, of one try each read.
TEST_F(LineTest, ARetryLooksFirst) {
    WriteGate g = gate();
    ASSERT_EQ(WriteGate::beforeAttempt(Frame::Write, false), Attempt::Go);
    LineEvents::sent();
    LineEvents::exchangeFailed();
    EXPECT_EQ(WriteGate::beforeAttempt(Frame::Write, true), Attempt::Go);
    EXPECT_EQ(looks, 2);
}

// The program held after a look's last reply: the look no longer stands for
// the unit on the line, and is made again before the frame goes.
TEST_F(LineTest, ALookThatWentStaleAsItEndedIsMadeAgain) {
    bool held = false;
    WriteGate g = gate(Found::Expected, [&] {
        if (held) return;
        held = true;
        clock.advance(1.0);
    });
    EXPECT_EQ(WriteGate::beforeAttempt(Frame::Write, false), Attempt::Go);
    EXPECT_EQ(looks, 2);
    // A wait between the Go and the frame's first byte that outlasts a
    // quiet spell spends the attempt.
    clock.advance(0.5);
    EXPECT_FALSE(WriteGate::goStands());
}

// Between an exchange's ready byte and its request: a program held there
// sends its request after a quiet line, and spends the attempt instead; a
// wait that keeps looking at the line (the protocol's own check that it
// stays quiet) is no hold.
TEST_F(LineTest, AProgramHeldAfterAReadyByteIsNoLongerOnALiveLine) {
    LineEvents::sent();  // the select
    clock.advance(0.6);  // held before it looks for the ready byte
    LineEvents::answered();
    EXPECT_FALSE(LineEvents::alive());

    LineEvents::sent();
    LineEvents::answered();
    for (int look = 0; look < 50; ++look) {
        clock.advance(0.01);
        LineEvents::awaited(clock.monotonicSeconds());
    }
    EXPECT_TRUE(LineEvents::alive());
    clock.advance(0.3);  // held after the last look
    EXPECT_FALSE(LineEvents::alive());
}

TEST_F(LineTest, ALookThatFindsAnotherUnitStopsTheStepsReadsAndWrites) {
    WriteGate g = gate(Found::Another);
    EXPECT_EQ(WriteGate::beforeAttempt(Frame::Read, false), Attempt::Stop);
    EXPECT_EQ(WriteGate::refusalInForce(), QStringLiteral("another"));
    EXPECT_EQ(WriteGate::beforeAttempt(Frame::Write, false), Attempt::Stop);
    EXPECT_EQ(WriteGate::beforeAttempt(Frame::Read, true), Attempt::Stop);
    EXPECT_EQ(looks, 1);
}

TEST_F(LineTest, ReadsThatJudgeTheirUnitThemselvesPassUnasked) {
    WriteGate g = gate(Found::Another);
    {
        const WriteGate::PassReads polled;
        LineEvents::exchangeFailed();
        EXPECT_EQ(WriteGate::beforeAttempt(Frame::Read, true), Attempt::Go);
    }
    EXPECT_EQ(looks, 0);
    EXPECT_EQ(WriteGate::beforeAttempt(Frame::Read, false), Attempt::Stop);
}

// A write's own lock, acknowledged: whether the unit it names took it is
// known as of the lock's answer.
class LockAnswerTest : public LineTest {
protected:
    void unlock() {
        RecordedCommand command(RecordedCommand::UnlockEEPROM, kUnit, place);
        ASSERT_EQ(WriteGate::beforeAttempt(Frame::Write, false), Attempt::Go);
        exchange();
        command.ended(true, 0, 0);
    }
    void lock(const std::function<void()>& insideTheExchange, double handledAfter) {
        RecordedCommand command(RecordedCommand::LockEEPROM, kUnit, place);
        ASSERT_EQ(WriteGate::beforeAttempt(Frame::Write, false), Attempt::Go);
        LineEvents::sent();  // the select
        insideTheExchange();
        exchange(0.01, handledAfter);  // the request and its acknowledgement
        command.ended(true, 0, 0);
    }
    UnlockedUnits::State state() const { return UnlockedUnits::stateOf(kUnit, place); }

    UnlockedUnits::Place place;
};

TEST_F(LockAnswerTest, ALockAnsweredInAnUnbrokenRunEndsTheRecordAtOnce) {
    WriteGate g = gate();
    unlock();
    exchange();  // a write
    lock([] {}, 0.0);
    EXPECT_EQ(state(), UnlockedUnits::State::Locked);
}

// The program held after the lock's answer came: the unit took the lock
// before anything could move the cable.
TEST_F(LockAnswerTest, ALockAnswerHandledLateStillCounts) {
    WriteGate g = gate();
    unlock();
    exchange();
    LineEvents::asked();  // the lock goes after a look
    lock([] {}, 1.0);
    EXPECT_EQ(state(), UnlockedUnits::State::Locked);
}

// The line fell quiet between the lock's select and its request: whose
// answer came is known once the gate looks at the unit again.
TEST_F(LockAnswerTest, ALockAnsweredAfterAnEventWaitsForTheGatesLook) {
    WriteGate g = gate();
    unlock();
    exchange();
    lock([this] { clock.advance(0.5); }, 0.0);
    EXPECT_EQ(state(), UnlockedUnits::State::Unlocked) << "the lock waits for the look";
    EXPECT_EQ(g.finish(), std::nullopt);
    EXPECT_EQ(state(), UnlockedUnits::State::Locked);
}

}  // namespace
