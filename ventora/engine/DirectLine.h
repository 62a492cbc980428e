#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "common/WriteGate.h"
#include "platform/SerialLine.h"

namespace ventora {

// The serial line as one transfer of the direct protocol uses it: Comm1 and
// the clock in force, with the protocol's waits in milliseconds. Marks every
// wait, so that an event handler can tell a transfer is under way.
class DirectLine {
public:
    DirectLine();

    ComPort& port() { return m_line.port(); }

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

    // The handshake of one attempt: drops what waits (after a failed
    // attempt also what comes until the line has been quiet for a moment: a
    // late answer to the earlier select), gives a unit that answers late the
    // time for what it still owes, sends the select byte, waits up to
    // readyWaitMs for the answer and then delayMs before the request. True
    // when the request may go: the ready byte came alone
    // (VoBusFrames::isReadyAnswer), it is this select's own and not the late
    // answer to an earlier one (VoBusFrames::OwedReadies), and nothing
    // followed it in the pause; anything more answered an earlier select
    // too, and the ready byte taken may have been that answer. `answer` gets
    // what came to the select (empty: nothing), for a trace.
    bool readyForRequest(uint8_t selectByte, int readyWaitMs, int delayMs, bool afterFailedAttempt,
                         QByteArray* answer = nullptr);

    // One attempt of a write or command past the write gate in force
    // (common/WriteGate.h): Go with the line open again after whatever the
    // gate's look did with the port; Skip spends the attempt, the line open
    // as well; Stop leaves the gate's refusal in StatusText.
    WriteGate::Attempt passGate(WriteGate::Frame frame, bool afterFailedAttempt);

    double now() const;
    void pause(int ms);
    void pauseUntil(double monotonicSeconds);
    void yield();

    // True while a transfer yields to the event loop: a transfer that an
    // event handler starts then would cut into the running exchange.
    static bool yielding();

private:
    SerialLine m_line;
};

}  // namespace ventora
