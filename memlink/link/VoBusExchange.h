#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"
#include "common/WriteGate.h"
#include "memlink/link/ExchangeOutcome.h"

namespace MEMLINK_NS {

class SerialLink;

// One request of the own protocol, run as attempts of select byte, ready
// byte, request and reply until a reply is accepted, the attempts run out or
// the cancel flag is seen.
class VoBusExchange {
public:
    enum class Kind { Read, Write, Command };

    // The timing byte that selects slow timing.
    static constexpr uint8_t SlowTiming = 5;

    // Runs the exchange and returns the accepted reply. `dataCount` is the
    // number of data bytes a read reply carries. A read switches `timing` to
    // slow timing in its late attempts, and the caller keeps it. outcome,
    // when given, learns what the unit made of the request on the way. Each
    // attempt asks the write gate in force first (common/WriteGate.h); an
    // attempt the gate spends sends nothing, and a refusal of the gate ends
    // the exchange with its text.
    static QByteArray run(SerialLink& link, Kind kind, const QByteArray& request, int dataCount,
                          uint8_t& timing, ExchangeOutcome* outcome = nullptr,
                          ExchangeLimits limits = {});

    struct Parameters {
        bool pauseBeforeFirst;
        int limitNormal;
        int limitSlow;
        int slowFrom;  // counter value at which a read switches to slow timing; 0: never
        int replyLength;
        double replyWait;
    };
    static Parameters parameters(Kind kind, int dataCount);
};

}  // namespace MEMLINK_NS
