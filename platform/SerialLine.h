#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

class Clock;
class ComPort;

// A serial port together with the clock a transfer runs on: what the device
// link and the program's own transfers do with a line. Every wait yields to
// the event loop and ends by the monotonic clock, so a Cancel click is seen
// and neither midnight nor a wrapping tick counter stretches it.
class SerialLine {
public:
    SerialLine(ComPort& port, Clock& clock) : m_port(port), m_clock(clock) {}

    ComPort& port() const { return m_port; }
    Clock& clock() const { return m_clock; }

    void openIfClosed();
    void closeIfOpen();
    // Closes (when open) and opens again.
    void reopen();

    void send(const QByteArray& bytes);
    // Sends each byte with its own output call.
    void sendBytewise(const QByteArray& bytes);
    // Waits up to `seconds` until at least `count` bytes are waiting; returns
    // the number waiting.
    int waitFor(int count, double seconds);
    // Takes everything waiting.
    QByteArray takeAll();
    // Takes all waiting input; its first byte, if any came.
    std::optional<uint8_t> takeFirstByte();
    // Drops whatever is waiting.
    void discardInput();

    double now() const;
    // Sleeps without yielding.
    void sleepMs(int ms);
    // Lets the event loop run until the monotonic clock reaches the time.
    void pauseUntil(double monotonicSeconds);
    void yield();

private:
    ComPort& m_port;
    Clock& m_clock;
};
