#pragma once

#include <cstddef>
#include <deque>

#include "Fault.h"

namespace emu {

// Faults waiting for the exchanges to come, one per exchange in order.
// VerifyMismatch is kept apart: it waits for the next EEPROM write, not for
// the next exchange, since the writes of a transfer follow an unlock command.
// Not thread-safe: the emulator guards it.
class FaultQueue {
public:
    void push(const Fault& fault, int exchanges = 1);
    // The fault of the exchange that starts now (None when nothing waits).
    Fault takeForExchange();
    bool takeVerifyMismatch();
    void clear();

    std::size_t pendingExchanges() const { return m_exchanges.size(); }
    int pendingVerifyMismatches() const { return m_verifyMismatches; }

private:
    std::deque<Fault> m_exchanges;
    int m_verifyMismatches = 0;
};

}  // namespace emu
