#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

class Clock;
class ComPort;

namespace ventora {

// The serial line as one transfer of the direct protocol uses it: Comm1, the
// clock in force, and the waits of the protocol. Every wait yields to the
// event loop and ends by the monotonic clock, so a Cancel click is seen and
// neither midnight nor a wrapping tick counter stretches it.
class DirectLine {
public:
    DirectLine();

    ComPort& port() { return m_port; }

    void openIfClosed();
    // Close errors are of no interest once a transfer is over.
    void closeQuietly();
    void reopen();

    void discardInput();
    void send(const QByteArray& bytes);
    // Sends each byte with its own output call.
    void sendBytewise(const QByteArray& bytes);
    // Waits up to ms for count bytes; returns the number waiting.
    int waitForBytes(int count, int ms);
    QByteArray takeInput();
    // Takes all waiting input; its first byte, if any came.
    std::optional<uint8_t> takeFirstByte();

    double now() const;
    void pause(int ms);
    void pauseUntil(double monotonicSeconds);
    void yield();

    // True while a transfer yields to the event loop: a transfer that an
    // event handler starts then would cut into the running exchange.
    static bool yielding();

private:
    ComPort& m_port;
    Clock& m_clock;
};

}  // namespace ventora
