/*
 * Keeps per-exchange faults as one copy per exchange and counts VerifyMismatch faults apart, so
 * each is consumed by its own take call.
 */
#include "FaultQueue.h"

namespace emu {

void FaultQueue::push(const Fault& fault, int exchanges) {
    if (fault.kind == FaultKind::VerifyMismatch) {
        m_verifyMismatches += exchanges;
        return;
    }
    for (int i = 0; i < exchanges; ++i) m_exchanges.push_back(fault);
}

Fault FaultQueue::takeForExchange() {
    // A default Fault has kind None: a clean exchange.
    if (m_exchanges.empty()) return {};
    Fault fault = m_exchanges.front();
    m_exchanges.pop_front();
    return fault;
}

bool FaultQueue::takeVerifyMismatch() {
    if (m_verifyMismatches == 0) return false;
    --m_verifyMismatches;
    return true;
}

void FaultQueue::clear() {
    m_exchanges.clear();
    m_verifyMismatches = 0;
}

}  // namespace emu
