/*
 * Checks the queue of faults handed to emulated exchanges. Pushed faults are taken in order, each
 * repeated by its count, and None follows once they run out; VerifyMismatch is held apart for
 * EEPROM writes.
 */
#include <gtest/gtest.h>

#include "FaultQueue.h"

namespace emu {
namespace {

TEST(FaultQueue, ExchangesTakeFaultsInOrderThenRunClean) {
    FaultQueue queue;
    queue.push({FaultKind::None}, 1);
    queue.push({FaultKind::NoReady}, 2);
    queue.push({FaultKind::BadChecksum});
    // The counts add up to 1 + 2 + 1; a push without a count is taken once.
    EXPECT_EQ(queue.pendingExchanges(), 4u);
    const FaultKind expected[] = {FaultKind::None,        FaultKind::NoReady, FaultKind::NoReady,
                                  FaultKind::BadChecksum, FaultKind::None,    FaultKind::None};
    for (FaultKind kind : expected) EXPECT_EQ(queue.takeForExchange().kind, kind);
}

TEST(FaultQueue, VerifyMismatchWaitsForEepromWritesNotExchanges) {
    FaultQueue queue;
    // The mismatch counts as no exchange, so WrongAck comes first, and two mismatch takes succeed
    // before one fails.
    queue.push({FaultKind::VerifyMismatch}, 2);
    queue.push({FaultKind::WrongAck});
    EXPECT_EQ(queue.takeForExchange().kind, FaultKind::WrongAck);
    EXPECT_EQ(queue.takeForExchange().kind, FaultKind::None);
    EXPECT_TRUE(queue.takeVerifyMismatch());
    EXPECT_TRUE(queue.takeVerifyMismatch());
    EXPECT_FALSE(queue.takeVerifyMismatch());
}

TEST(FaultQueue, ClearDropsBothKinds) {
    FaultQueue queue;
    queue.push({FaultKind::VerifyMismatch});
    queue.push({FaultKind::ShortReply}, 3);
    queue.clear();
    EXPECT_EQ(queue.pendingExchanges(), 0u);
    EXPECT_FALSE(queue.takeVerifyMismatch());
}

}  // namespace
}  // namespace emu
