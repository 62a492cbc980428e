#include <gtest/gtest.h>

#include "Fault.h"
#include "M7310Unit.h"
#include "M7310Window.h"

namespace {

// The unit on a pseudo-terminal misses one reply during a poll: the window
// says it is not answering from that attempt on and takes it back when the
// library's next attempt is answered.
class frmM7310ChartNotAnsweringTest : public M7310WindowFixture {
protected:
    // Runs the poll as the command loop does, noting whether the indication
    // was up at any moment the poll gave the event loop its turn.
    bool pollNoting(bool& answered) {
        bool seen = false;
        logMark = unit.device().frameLog().size();
        unit.clock().onYield = [&] { seen = seen || window.NotAnsweringShown(); };
        answered = window.WatchedPoll();
        unit.clock().onYield = nullptr;
        return seen;
    }

    // Whether an attempt of the last poll went unanswered in time, as the
    // unit saw it: a select byte again before any request (no ready byte in
    // time), or a request again at once (no reply in time). On a busy
    // machine the unit can be that late without a fault.
    bool attemptRepeated() {
        const auto entries = unit.device().frameLog().entries();
        const emu::FrameLogEntry* previous = nullptr;
        for (size_t i = logMark; i < entries.size(); ++i) {
            const emu::FrameLogEntry& e = entries[i];
            if (e.direction != emu::Direction::Received) continue;
            if (previous) {
                const bool select = e.note.rfind("select", 0) == 0;
                const bool previousSelect = previous->note.rfind("select", 0) == 0;
                if (select && previousSelect) return true;
                if (!select && e.bytes == previous->bytes) return true;
            }
            previous = &e;
        }
        return false;
    }

    size_t logMark = 0;
};

TEST_P(frmM7310ChartNotAnsweringTest, AMissedReplyShowsAtOnceAndTheAnswerTakesItBack) {
    open();
    bool answered = false;
    const bool seen = pollNoting(answered);
    EXPECT_TRUE(answered);
    if (!attemptRepeated()) {
        EXPECT_FALSE(seen) << "every attempt was answered";
    }

    unit.device().injectFault({emu::FaultKind::NoReply}, 1);
    EXPECT_TRUE(pollNoting(answered));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(window.NotAnsweringShown());
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartNotAnsweringTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
