// A cable moved by a person on a port on virtual time: the line is dead for
// the gap, whatever the program sends meanwhile reaches no unit and nothing
// answers, a frame under way when the move starts gets no answer, and the
// unit on the line afterwards takes every frame from its first byte.

#include <gtest/gtest.h>

#include "FrameLogNotes.h"
#include "InProcessDevice.h"
#include "InProcessPort.h"
#include "VoBusDeviceFrames.h"

namespace emu {
namespace {

using vobus::Bytes;

constexpr double kMoveGap = 0.3;

const QByteArray kSelectSent(1, static_cast<char>(vobus::kPointToPointSelect));
const QByteArray kReadyBack(1, static_cast<char>(vobus::kReady));

// What arrives until the line has been quiet for a while, far shorter than
// the gap.
QByteArray drainCutPort(InProcessPort& port) {
    QByteArray got;
    while (port.waitForInput(50)) got += port.Input();
    return got;
}

QByteArray asBytes(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// Where the move lands, as the first unit sees its exchange.
enum class Moment {
    Idle,               // between two exchanges, nothing under way
    AtTheSelect,        // as the unit takes the select: its ready byte is lost
    AtTheRequest,       // as it takes the request: it carries it out, its reply is lost
    AfterTheReply,      // as it answers: the reply still comes, the gap follows it
    AfterTheReadyByte,  // as it answers the select: the request goes into the gap
};

struct MoveCase {
    const char* name;
    Moment moment;
    bool paced;
    bool readyArrives;  // the first unit's ready byte reaches the PC
    bool replyArrives;  // the first unit's reply to the request reaches the PC
    bool carriedOut;    // the first unit carried the request out
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class CableMoveTest : public ::testing::TestWithParam<MoveCase> {
protected:
    CableMoveTest() {
        port.setPaced(GetParam().paced);
        port.setPortOpen(true);
    }
    QByteArray drain() { return drainCutPort(port); }
    Bytes readRequest() const {
        return vobus::readRequest(vobus::Memory::Ram, 65, 1, first.profile().addressLayout());
    }
    void moveByHand(bool afterItsAnswer) {
        port.cut(kMoveGap, afterItsAnswer);
        port.setResponder(&second.responder());
    }
    static int taken(const InProcessDevice& unit) {
        int n = 0;
        for (const FrameLogEntry& e : unit.frameLog().entries())
            if (isRequest(e)) ++n;
        return n;
    }

    VirtualClock clock;
    InProcessDevice first{DeviceProfile::ofPlatform(8)};
    InProcessDevice second{DeviceProfile::ofPlatform(8)};
    InProcessPort port{clock, &first.responder()};
};

TEST_P(CableMoveTest, TheLineIsDeadForTheGapAndTheOtherUnitAnswersAfterIt) {
    const MoveCase& c = GetParam();
    bool moved = false;
    first.frameLog().setObserver([&](const FrameLogEntry& e) {
        if (moved) return;
        const bool select = isSelect(e);
        const bool ready = isReady(e);
        const bool request = isRequest(e) && !select;
        const bool reply = e.direction == Direction::Sent && !ready;
        if ((c.moment == Moment::AtTheSelect && select) ||
            (c.moment == Moment::AtTheRequest && request)) {
            moved = true;
            moveByHand(false);
        } else if ((c.moment == Moment::AfterTheReply && reply) ||
                   (c.moment == Moment::AfterTheReadyByte && ready)) {
            moved = true;
            moveByHand(true);
        }
    });
    if (c.moment == Moment::Idle) {
        moved = true;
        moveByHand(false);
    }
    const double start = clock.monotonicSeconds();
    port.Output(kSelectSent);
    const QByteArray ready = drain();
    EXPECT_EQ(ready == kReadyBack, c.readyArrives) << ready.toHex().toStdString();
    port.Output(asBytes(readRequest()));
    const QByteArray reply = drain();
    EXPECT_EQ(reply.size() == 3, c.replyArrives) << reply.toHex().toStdString();
    ASSERT_TRUE(moved);
    EXPECT_EQ(taken(first), c.carriedOut ? 1 : 0) << first.frameLog().dump();

    // Within the gap nothing answers; once it is over the other unit takes
    // the exchange whole, from its first byte.
    ASSERT_LT(clock.monotonicSeconds(), start + kMoveGap);
    port.Output(kSelectSent);
    EXPECT_EQ(drain(), QByteArray());
    EXPECT_TRUE(second.frameLog().entries().empty()) << second.frameLog().dump();
    clock.advance(kMoveGap);
    port.Output(kSelectSent);
    EXPECT_EQ(drain(), kReadyBack);
    port.Output(asBytes(readRequest()));
    EXPECT_EQ(drain().size(), 3);
    EXPECT_EQ(taken(second), 1) << second.frameLog().dump();
    EXPECT_EQ(outOfStep(second.frameLog().entries(), 0), "") << second.frameLog().dump();
}

// clang-format off
const MoveCase kMoves[] = {
    {"Idle", Moment::Idle, false, false, false, false},
    {"AtTheSelect", Moment::AtTheSelect, false, false, false, false},
    {"AtTheSelect_Paced", Moment::AtTheSelect, true, false, false, false},
    {"AfterTheReadyByte", Moment::AfterTheReadyByte, false, true, false, false},
    {"AfterTheReadyByte_Paced", Moment::AfterTheReadyByte, true, true, false, false},
    {"AtTheRequest", Moment::AtTheRequest, false, true, false, true},
    {"AtTheRequest_Paced", Moment::AtTheRequest, true, true, false, true},
    {"AfterTheReply", Moment::AfterTheReply, false, true, true, true},
    {"AfterTheReply_Paced", Moment::AfterTheReply, true, true, true, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Moments, CableMoveTest, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// A cable pulled while a reply is on the line: the bytes that left the unit
// before it arrive, the rest never does, and the line is dead from where
// the next byte would have begun.
TEST(CableMoveDuringAnswerTest, OnlyWhatLeftBeforeTheMoveArrives) {
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "not paced");
        VirtualClock clock;
        InProcessDevice first{DeviceProfile::ofPlatform(8)};
        InProcessDevice second{DeviceProfile::ofPlatform(8)};
        InProcessPort port{clock, &first.responder()};
        port.setPaced(paced);
        port.setPortOpen(true);
        const QByteArray request =
            asBytes(vobus::readRequest(vobus::Memory::Ram, 65, 1, first.profile().addressLayout()));
        port.Output(kSelectSent);
        ASSERT_EQ(drainCutPort(port), kReadyBack);
        port.Output(request);
        const QByteArray whole = drainCutPort(port);
        ASSERT_EQ(whole.size(), 3);

        first.frameLog().setObserver([&](const FrameLogEntry& e) {
            if (e.direction != Direction::Sent || isReady(e)) return;
            port.cutDuringAnswer(kMoveGap, 2);
            port.setResponder(&second.responder());
        });
        port.Output(kSelectSent);
        ASSERT_EQ(drainCutPort(port), kReadyBack);
        const double start = clock.monotonicSeconds();
        port.Output(request);
        EXPECT_EQ(drainCutPort(port), whole.left(2));
        first.frameLog().setObserver(nullptr);

        ASSERT_LT(clock.monotonicSeconds(), start + kMoveGap);
        port.Output(kSelectSent);
        EXPECT_EQ(drainCutPort(port), QByteArray());
        EXPECT_TRUE(second.frameLog().entries().empty()) << second.frameLog().dump();
        clock.advance(kMoveGap);
        port.Output(kSelectSent);
        EXPECT_EQ(drainCutPort(port), kReadyBack);
        port.Output(request);
        EXPECT_EQ(drainCutPort(port), whole);
    }
}

// A unit cut off after it took a select, and put back on the line after
// the gap: what it had begun is over, so a request sent without a select
// of its own is not carried out.
TEST(CableMoveBackTest, AUnitPutBackFindsTheLineQuiet) {
    VirtualClock clock;
    InProcessDevice unit{DeviceProfile::ofPlatform(8)};
    InProcessDevice other{DeviceProfile::ofPlatform(8)};
    InProcessPort port{clock, &unit.responder()};
    port.setPortOpen(true);
    port.Output(kSelectSent);
    EXPECT_EQ(drainCutPort(port), kReadyBack);
    port.cut(kMoveGap);
    port.setResponder(&other.responder());
    clock.advance(kMoveGap);
    port.cut(kMoveGap);
    port.setResponder(&unit.responder());
    clock.advance(kMoveGap);
    port.Output(
        asBytes(vobus::readRequest(vobus::Memory::Ram, 65, 1, unit.profile().addressLayout())));
    EXPECT_EQ(drainCutPort(port), QByteArray());
    for (const FrameLogEntry& e : unit.frameLog().entries())
        EXPECT_FALSE(isRequest(e) && e.note.rfind("read ", 0) == 0) << unit.frameLog().dump();
    EXPECT_TRUE(other.frameLog().entries().empty()) << other.frameLog().dump();
}

// A gap of nothing is the instant move: the unit that took a frame still
// answers it, and the next frame reaches the other unit.
TEST(CableMoveBackTest, AGapOfNothingIsTheInstantMove) {
    VirtualClock clock;
    InProcessDevice unit{DeviceProfile::ofPlatform(8)};
    InProcessDevice other{DeviceProfile::ofPlatform(8)};
    InProcessPort port{clock, &unit.responder()};
    port.setPortOpen(true);
    unit.frameLog().setObserver([&](const FrameLogEntry& e) {
        if (!isSelect(e)) return;
        port.cut(0.0);
        port.setResponder(&other.responder());
    });
    port.Output(kSelectSent);
    EXPECT_EQ(drainCutPort(port), kReadyBack);
    port.Output(kSelectSent);
    EXPECT_EQ(drainCutPort(port), kReadyBack);
    EXPECT_EQ(other.frameLog().entries().size(), 2u) << other.frameLog().dump();
}

}  // namespace
}  // namespace emu
