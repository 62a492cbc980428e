#pragma once

#include "common/BuildVariant.h"
#include "common/WriteGate.h"
#include "memlink/link/ExchangeOutcome.h"

namespace MEMLINK_NS {

class SerialLink;

// One attempt of a frame past the write gate in force (common/WriteGate.h):
// true when the attempt's frames may go out; false when the attempt is spent
// without them; either way with the link open again after whatever the
// gate's look did with the port. A refusal of the gate is raised with its
// text.
bool passGate(SerialLink& link, WriteGate::Frame frame, bool afterFailedAttempt);

// One exchange of a write or command frame as the write gate saw it, taken
// as the exchange begins. When the exchange fails because the gate refused
// the step during it, failed() tells common/RefusedElsewhere.h whether the
// unit the gate found had refused the frame: every attempt of it that went
// out was answered with a refusal (none unanswered, none that met no ready
// byte), and no attempt was spent on a look that found nothing.
class GateWatch {
public:
    GateWatch();
    void failed(const ExchangeOutcome& outcome) const;

private:
    bool m_refusedBefore;
    int m_letGo;
    int m_spent;
};

}  // namespace MEMLINK_NS
