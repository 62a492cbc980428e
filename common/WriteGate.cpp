#include "common/WriteGate.h"

#include <QScopedValueRollback>
#include <utility>

#include "common/LineEvents.h"
#include "common/UnlockedUnits.h"

namespace {
WriteGate* g_gate = nullptr;
int g_passReads = 0;
}  // namespace

WriteGate::PassReads::PassReads() {
    ++g_passReads;
}

WriteGate::PassReads::~PassReads() {
    --g_passReads;
}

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

void WriteGate::lookNow(int attempts) {
    {
        const QScopedValueRollback checking(m_checking, true);
        m_look = m_check ? m_check(attempts) : Look{Look::Found::Expected, {}, {}};
    }
    m_lookedAt = LineEvents::countAtLastActivity();
    m_looked = true;
    m_lookedItself = true;
    m_sentSinceLook = false;
    switch (m_look.found) {
        case Look::Found::Expected:
            // The lock the unit acknowledged since the last look was its own
            // (a gate that checks no unit finds no unit).
            UnlockedUnits::lockConfirmed(m_look.unit);
            break;
        case Look::Found::Another:
            UnlockedUnits::locksUnconfirmed();
            break;
        case Look::Found::Nothing:
            // The next look tells.
            break;
    }
}

bool WriteGate::unitKnown() const {
    return unitKnownAt(LineEvents::count());
}

bool WriteGate::unitKnownAt(uint64_t events) const {
    return m_looked && m_look.found == Look::Found::Expected && m_lookedAt == events;
}

std::optional<WriteGate::EndLook> WriteGate::finish() {
    // A step refused has said so, and a look found what it found already.
    if (m_refusal) return m_end;
    const std::optional<UnitIdentity> waiting = UnlockedUnits::awaitingConfirmation();
    if (!m_sentSinceLook && !waiting) return m_end;
    std::optional<UnitIdentity> before;
    if (m_look.found == Look::Found::Expected) before = m_look.unit;
    lookNow(m_attempts);
    // Something that can move a cable happened after the step's last frame
    // went out (that frame's own failure, a read's after it, the look's).
    const bool afterABreak = m_lookedAt != m_lastFrameAt;
    if (m_look.found == Look::Found::Expected) return m_end;
    // A unit that stopped answering after acknowledging every frame leaves
    // nothing to say, unless its lock waited for this look.
    if (m_look.found == Look::Found::Nothing && !waiting) return m_end;
    UnlockedUnits::locksUnconfirmed();
    m_end = EndLook{m_look, waiting, before, afterABreak};
    return m_end;
}

WriteGate::Attempt WriteGate::beforeAttempt(Frame frame, bool afterFailedAttempt) {
    WriteGate* gate = g_gate;
    if (!gate || gate->m_checking || g_passReads > 0) return Attempt::Go;
    if (gate->m_refusal) return Attempt::Stop;
    // A look before a retry stands for the attempt: one try of each read. A
    // look that found the unit and went stale as it ended (the program held
    // after its last reply) is made again.
    while (!gate->unitKnown()) {
        gate->lookNow(afterFailedAttempt ? 1 : gate->m_attempts);
        if (gate->m_look.found != Look::Found::Expected) break;
    }
    switch (gate->m_look.found) {
        case Look::Found::Expected:
            if (frame == Frame::Write) {
                gate->m_sentSinceLook = true;
                gate->m_lastFrameAt = gate->m_lookedAt;
            }
            return Attempt::Go;
        case Look::Found::Nothing:
            return Attempt::Skip;
        case Look::Found::Another:
            gate->m_refusal = gate->m_look.refusal;
            break;
    }
    return Attempt::Stop;
}

bool WriteGate::goStands() {
    const WriteGate* gate = g_gate;
    return !gate || gate->m_checking || g_passReads > 0 || (!gate->m_refusal && gate->unitKnown());
}

std::optional<QString> WriteGate::refusalInForce() {
    return g_gate ? g_gate->m_refusal : std::nullopt;
}

std::optional<UnitIdentity> WriteGate::refusedUnit() {
    if (!g_gate || !g_gate->m_refusal) return std::nullopt;
    return g_gate->m_look.unit;
}

std::optional<QString> WriteGate::beforeWrite() {
    WriteGate* gate = g_gate;
    if (!gate || gate->m_checking) return std::nullopt;
    if (!gate->m_refusal && !gate->unitKnown()) gate->lookNow(gate->m_attempts);
    if (gate->m_look.found == Look::Found::Another) gate->m_refusal = gate->m_look.refusal;
    return gate->m_refusal;
}

std::optional<QString> WriteGate::newStep() {
    WriteGate* gate = g_gate;
    if (!gate || gate->m_checking) return std::nullopt;
    gate->m_refusal.reset();
    gate->m_end.reset();
    gate->lookNow(gate->m_attempts);
    if (gate->m_look.found == Look::Found::Another) gate->m_refusal = gate->m_look.refusal;
    return gate->m_refusal;
}

std::optional<WriteGate::EndLook> WriteGate::finishStep() {
    return g_gate ? g_gate->finish() : std::nullopt;
}

void WriteGate::stepTold() {
    if (!g_gate) return;
    g_gate->m_refusal.reset();
    g_gate->m_end.reset();
}

bool WriteGate::lockNeedsLook() {
    // As of the lock's answer: a quiet spell after it (the program held
    // before it handled the answer) came after the unit took the lock.
    return g_gate && !g_gate->m_checking &&
           !g_gate->unitKnownAt(LineEvents::countAtLastActivity());
}
