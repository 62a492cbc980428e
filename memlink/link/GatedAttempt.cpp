#include "memlink/link/GatedAttempt.h"

#include "common/RefusedElsewhere.h"
#include "common/VbError.h"
#include "memlink/link/SerialLink.h"

namespace MEMLINK_NS {

namespace {
// The attempts of write and command frames the gate let go out, and those it
// spent without sending: a look between them reads, which count apart.
int g_writeAttemptsLetGo = 0;
int g_writeAttemptsSpent = 0;
}  // namespace

bool passGate(SerialLink& link, WriteGate::Frame frame, bool afterFailedAttempt) {
    const bool write = frame == WriteGate::Frame::Write;
    switch (WriteGate::beforeAttempt(frame, afterFailedAttempt)) {
        case WriteGate::Attempt::Go:
            if (write) ++g_writeAttemptsLetGo;
            link.open();
            // Opening lets events run: one that outlasts a quiet spell spends
            // the attempt, and the next looks first.
            return WriteGate::goStands();
        case WriteGate::Attempt::Skip:
            if (write) ++g_writeAttemptsSpent;
            // The next attempt goes on on the line as it was.
            link.open();
            return false;
        case WriteGate::Attempt::Stop:
            break;
    }
    throw VbError(0, WriteGate::refusalInForce().value_or(QString()));
}

GateWatch::GateWatch()
    : m_refusedBefore(WriteGate::refusalInForce().has_value()),
      m_letGo(g_writeAttemptsLetGo),
      m_spent(g_writeAttemptsSpent) {}

void GateWatch::failed(const ExchangeOutcome& outcome) const {
    // A step refused before this exchange began was stopped elsewhere.
    if (m_refusedBefore || !WriteGate::refusalInForce()) return;
    const int letGo = g_writeAttemptsLetGo - m_letGo;
    RefusedElsewhere::gateStopped(letGo > 0 && outcome.refusals == letGo &&
                                  outcome.unanswered == 0 && g_writeAttemptsSpent == m_spent);
}

}  // namespace MEMLINK_NS
