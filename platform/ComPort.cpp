/*
 * Parses the text form of line settings, gives the base port a plain count wait, and provides the
 * polling wait the line layers use. waitForBytes alternates looks at the input count with short
 * blocking waits on the port. It stops when enough bytes are waiting or its monotonic deadline
 * passes.
 */
#include "platform/ComPort.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "common/Clock.h"
#include "common/VbError.h"

LineSettings LineSettings::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    auto invalid = [] { return VbError(380, QStringLiteral("Invalid property value")); };
    if (parts.size() != 4) throw invalid();
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0) throw invalid();
    const QString parity = parts[1].trimmed().toLower();
    // After trimming and lowering, " E " becomes "e"; only n, e, o, m or s passes.
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity)) throw invalid();
    s.parity = parity[0].toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8) throw invalid();
    const QString stop = parts[3].trimmed();
    // Only 1 or 2 stop bits pass; "1.5" is rejected.
    if (stop == QLatin1String("1")) {
        s.stopBits = 1;
    } else if (stop == QLatin1String("2")) {
        s.stopBits = 2;
    } else {
        throw invalid();
    }
    return s;
}

int ComPort::waitForCount(int /*count*/, int msecs) {
    // The count is ignored: one wait for any input, then whatever is waiting is reported.
    return waitForInput(msecs) ? InBufferCount() : 0;
}

int waitForBytes(ComPort& port, int count, double seconds, Clock& clock, bool yieldEachPoll,
                 const std::function<void(double)>& shortLook) {
    const double deadline = clock.monotonicSeconds() + seconds;
    for (;;) {
        if (yieldEachPoll) clock.yield();
        const int waiting = port.InBufferCount();
        if (waiting >= count) return waiting;
        const double lookedAt = clock.monotonicSeconds();
        // This runs before the deadline check, so the final look that ends in a time-out is
        // reported too.
        if (shortLook) shortLook(lookedAt);
        const double remaining = deadline - lookedAt;
        if (remaining <= 0) return waiting;
        // Short slices so the event loop still runs often enough for a Cancel
        // button, while the thread sleeps in the kernel in between.
        const int slice = static_cast<int>(std::ceil(std::min(remaining, 0.01) * 1000.0));
        // Example: with 3.4 ms left the slice is 4 ms; any longer remainder is capped at 10 ms.
        port.waitForCount(count, std::max(slice, 1));
    }
}
