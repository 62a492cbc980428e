/*
 * Maps each fault kind to a short lower-case name; the switch has a case for every enumerator, so
 * only a value outside the enumeration falls through to the fallback.
 */
#include "Fault.h"

namespace emu {

const char* faultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::None:
            return "none";
        case FaultKind::NoReady:
            return "no ready";
        case FaultKind::WrongReady:
            return "wrong ready";
        case FaultKind::LateReady:
            return "late ready";
        case FaultKind::NoReply:
            return "no reply";
        case FaultKind::WrongAck:
            return "wrong ack";
        case FaultKind::BadChecksum:
            return "bad checksum";
        case FaultKind::ShortReply:
            return "short reply";
        case FaultKind::LongReply:
            return "long reply";
        case FaultKind::GarbageBefore:
            return "garbage before";
        case FaultKind::SlowBytes:
            return "slow bytes";
        case FaultKind::LateReply:
            return "late reply";
        case FaultKind::VerifyMismatch:
            return "verify mismatch";
        case FaultKind::ShortError:
            return "short error";
        case FaultKind::Exception:
            return "exception";
        case FaultKind::Refused:
            return "refused";
    }
    // Reached only by a value cast from an integer that names no enumerator.
    return "?";
}

}  // namespace emu
