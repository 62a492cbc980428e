#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "common/BuildVariant.h"
#include "common/WriteGate.h"
#include "memlink/link/ExchangeOutcome.h"

namespace MEMLINK_NS {

class SerialLink;

// The attempts of one Modbus request: ten at most, the port reset before the
// sixth, the cancel flag tested at the top of each, the write gate in force
// (common/WriteGate.h) asked before each; an attempt the gate spends sends
// nothing, and a refusal of the gate ends the exchange with its text.
class ModbusExchange {
public:
    // Returns the accepted read reply (count data bytes from byte 3).
    static QByteArray read(SerialLink& link, const QByteArray& request, int count);
    // Returns when the device has proved the write: by its acknowledgement,
    // by the echo of a standard device, or, when it answered otherwise, by
    // the written bytes read back once. outcome, when given, learns what the
    // device made of the request on the way.
    static void write(SerialLink& link, const QByteArray& request,
                      ExchangeOutcome* outcome = nullptr);
    // Returns when the device has acknowledged the command; outcome as for
    // write, and limits.attempts, when above 0, in place of Attempts.
    static void command(SerialLink& link, const QByteArray& request,
                        ExchangeOutcome* outcome = nullptr, ExchangeLimits limits = {});

    static constexpr int Attempts = 10;

private:
    // Reads the bytes a write request stored and compares them with its data.
    static bool readBackMatches(SerialLink& link, const QByteArray& request);
};

}  // namespace MEMLINK_NS
