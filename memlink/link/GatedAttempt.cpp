#include "memlink/link/GatedAttempt.h"

#include "common/VbError.h"
#include "memlink/link/SerialLink.h"

namespace MEMLINK_NS {

bool passGate(SerialLink& link, WriteGate::Frame frame, bool afterFailedAttempt) {
    switch (WriteGate::beforeAttempt(frame, afterFailedAttempt)) {
        case WriteGate::Attempt::Go:
            link.open();
            // Opening lets events run: one that outlasts a quiet spell spends
            // the attempt, and the next looks first.
            return WriteGate::goStands();
        case WriteGate::Attempt::Skip:
            // The next attempt goes on on the line as it was.
            link.open();
            return false;
        case WriteGate::Attempt::Stop:
            break;
    }
    throw VbError(0, WriteGate::refusalInForce().value_or(QString()));
}

}  // namespace MEMLINK_NS
