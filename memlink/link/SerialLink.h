#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "common/BuildVariant.h"

class ComPort;
class SerialLine;

namespace MEMLINK_NS {

// The serial port of the connection as one transfer sees it: the port of
// gComPort, opened at the start of a transfer, reset before a late attempt
// and, in this build, closed again at its end. The older build opens the port
// when needed and leaves it open until the client's ClosePort.
class SerialLink {
public:
    using Trace = std::function<void(const QString&)>;

    explicit SerialLink(Trace trace);

    // The port of gComPort, looked up again at every call.
    ComPort& port();

    // Opens the port for a transfer (OpenCOMport in this build).
    void open();
    // Ends a transfer's use of the port (CloseCOMport in this build; the
    // older build leaves the port open).
    void close();
    // Closes and opens the port again before a late attempt.
    void reopen();

    // 32755 when the library-wide cancel flag is set.
    void checkCancel();

    void trace(const QString& text) const;
    void sleepMs(int ms);
    // Waits until at least `count` bytes are waiting or `seconds` have passed
    // on the monotonic clock, yielding to the event loop at every look.
    int waitFor(int count, double seconds);
    // Takes everything waiting.
    QByteArray takeAll();
    void send(const QByteArray& bytes);
    // Seconds on the monotonic clock in force.
    double now();

    static constexpr bool legacy() { return VENTORA_IS_LEGACY_BUILD; }

private:
    // The port and the clock in force, as they are now.
    SerialLine line();

    Trace m_trace;
};

}  // namespace MEMLINK_NS
