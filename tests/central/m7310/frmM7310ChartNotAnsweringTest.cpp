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
        unit.clock().onYield = [&] { seen = seen || window.NotAnsweringShown(); };
        answered = window.WatchedPoll();
        unit.clock().onYield = nullptr;
        return seen;
    }
};

TEST_P(frmM7310ChartNotAnsweringTest, AMissedReplyShowsAtOnceAndTheAnswerTakesItBack) {
    open();
    bool answered = false;
    EXPECT_FALSE(pollNoting(answered));
    EXPECT_TRUE(answered);

    unit.device().injectFault({emu::FaultKind::NoReply}, 1);
    EXPECT_TRUE(pollNoting(answered));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(window.NotAnsweringShown());
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartNotAnsweringTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
