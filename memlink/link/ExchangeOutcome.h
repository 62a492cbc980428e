#pragma once

#include "common/BuildVariant.h"

namespace MEMLINK_NS {

// What the unit made of a request whose exchange ended without an accepted
// reply, as far as the line tells: how often the request went out and got no
// answer (the unit may have carried it out), and how often the unit answered
// it with a refusal.
struct ExchangeOutcome {
    int unanswered = 0;
    int refusals = 0;
};

// Where an exchange gives up before its own limits: after `attempts`
// attempts; in the own protocol, once the unit answered its select and then
// not the request `unansweredRequests` times; once the unit refused the
// request `refusals` times (0: the exchange's own).
struct ExchangeLimits {
    int attempts = 0;
    int unansweredRequests = 0;
    int refusals = 0;
};

// A request on its way: unless its answer came, the outcome records it as
// unanswered when the attempt ends, also when the line fails under it.
class AwaitedAnswer {
public:
    explicit AwaitedAnswer(ExchangeOutcome& outcome) : m_outcome(outcome) {}
    ~AwaitedAnswer() {
        if (!m_answered) ++m_outcome.unanswered;
    }
    AwaitedAnswer(const AwaitedAnswer&) = delete;
    AwaitedAnswer& operator=(const AwaitedAnswer&) = delete;
    void answered() { m_answered = true; }

private:
    ExchangeOutcome& m_outcome;
    bool m_answered = false;
};

}  // namespace MEMLINK_NS
