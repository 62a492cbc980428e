#include "memlink/link/GatedAttempt.h"

#include "common/VbError.h"
#include "memlink/link/SerialLink.h"

namespace MEMLINK_NS {

bool passGate(SerialLink& link, bool afterFailedAttempt) {
    switch (WriteGate::beforeAttempt(afterFailedAttempt)) {
        case WriteGate::Attempt::Go:
            link.open();
            return true;
        case WriteGate::Attempt::Skip:
            return false;
        case WriteGate::Attempt::Stop:
            break;
    }
    throw VbError(0, WriteGate::refusalInForce().value_or(QString()));
}

}  // namespace MEMLINK_NS
