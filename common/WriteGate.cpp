#include "common/WriteGate.h"

#include <QScopedValueRollback>
#include <utility>

#include "common/LineEvents.h"
#include "common/UnlockedUnits.h"

namespace {
WriteGate* g_gate = nullptr;

// Frames that a unit takes whoever it is: the unit must be known right
// before each of them, with nothing on the line since.
bool takenByAnyUnit(WriteGate::Frame frame) {
    return frame != WriteGate::Frame::EepromWrite && frame != WriteGate::Frame::Lock;
}
}  // namespace

WriteGate::WriteGate(Check check, int attempts, std::optional<Seen> seen)
    : m_check(std::move(check)), m_attempts(attempts), m_previous(std::exchange(g_gate, this)) {
    if (!seen) return;
    m_look = seen->look;
    m_lookedAt = seen->at;
    m_looked = true;
}

WriteGate::~WriteGate() {
    g_gate = m_previous;
    // Nothing will look for the unit of a lock still waiting: only a lock
    // sent after reading who answers ends its record now.
    if (!g_gate) UnlockedUnits::locksUnconfirmed();
}

void WriteGate::look(int attempts) {
    {
        const QScopedValueRollback checking(m_checking, true);
        m_look = m_check ? m_check(attempts) : Look{Look::Found::Expected, {}, {}};
    }
    m_lookedAt = LineEvents::count();
    m_looked = true;
    m_lookedItself = true;
    m_failedSinceLook = false;
    const bool unlockBefore = std::exchange(m_unlockSinceLook, false);
    switch (m_look.found) {
        case Look::Found::Expected:
            // The lock the unit acknowledged since the last look was its own
            // (a gate that checks no unit finds no unit).
            UnlockedUnits::lockConfirmed(m_look.unit);
            break;
        case Look::Found::Another:
            m_refusal = m_look.refusal;
            UnlockedUnits::locksUnconfirmed();
            // The unlock may have gone to the unit that answers now.
            if (unlockBefore) m_unlockMayHaveReached = m_look.unit;
            break;
        case Look::Found::Nothing:
            break;
    }
}

std::optional<WriteGate::Unconfirmed> WriteGate::finish() {
    const std::optional<UnitIdentity> waiting = UnlockedUnits::awaitingConfirmation();
    if (!waiting) return m_unconfirmed;
    // A refused step has looked already, and found another unit.
    const bool known = m_refusal || (m_look.found == Look::Found::Expected && !m_failedSinceLook &&
                                     m_lookedAt == LineEvents::count());
    if (!known) look(m_attempts);
    if (m_look.found == Look::Found::Expected) return std::nullopt;
    UnlockedUnits::locksUnconfirmed();
    m_unconfirmed = Unconfirmed{*waiting, m_look};
    return m_unconfirmed;
}

WriteGate::Attempt WriteGate::beforeAttempt(Frame frame, bool afterFailedAttempt) {
    WriteGate* gate = g_gate;
    if (!gate || gate->m_checking) return Attempt::Go;
    if (gate->m_refusal) return Attempt::Stop;
    if (afterFailedAttempt) gate->m_failedSinceLook = true;
    // An unlock is looked after as well as before: the unit it reached must
    // be the one that takes what follows it.
    const bool known = gate->m_looked && gate->m_look.found == Look::Found::Expected &&
                       !gate->m_failedSinceLook && !gate->m_unlockSinceLook;
    const bool fresh = known && gate->m_lookedAt == LineEvents::count();
    if (!(takenByAnyUnit(frame) ? fresh : known)) {
        // A look before a retry stands for the attempt: one try of each read.
        gate->look(afterFailedAttempt ? 1 : gate->m_attempts);
    }
    switch (gate->m_look.found) {
        case Look::Found::Expected:
            if (frame == Frame::Unlock) gate->m_unlockSinceLook = true;
            return Attempt::Go;
        case Look::Found::Nothing:
            return Attempt::Skip;
        case Look::Found::Another:
            break;
    }
    return Attempt::Stop;
}

void WriteGate::exchangeFailed() {
    if (g_gate && !g_gate->m_checking) g_gate->m_failedSinceLook = true;
}

std::optional<UnitIdentity> WriteGate::unlockMayHaveReached() {
    return g_gate ? g_gate->m_unlockMayHaveReached : std::nullopt;
}

std::optional<QString> WriteGate::refusalInForce() {
    return g_gate ? g_gate->m_refusal : std::nullopt;
}

std::optional<QString> WriteGate::beforeWrite() {
    WriteGate* gate = g_gate;
    if (!gate || gate->m_checking) return std::nullopt;
    beforeAttempt(Frame::Write, false);
    return gate->m_refusal;
}

std::optional<QString> WriteGate::newStep() {
    WriteGate* gate = g_gate;
    if (!gate || gate->m_checking) return std::nullopt;
    gate->m_refusal.reset();
    gate->m_unlockMayHaveReached.reset();
    gate->look(gate->m_attempts);
    return gate->m_refusal;
}

std::optional<WriteGate::Unconfirmed> WriteGate::finishStep() {
    return g_gate ? g_gate->finish() : std::nullopt;
}

bool WriteGate::confirmsLocks() {
    return g_gate && !g_gate->m_checking;
}
