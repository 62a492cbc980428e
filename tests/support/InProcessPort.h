#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "common/Clock.h"
#include "platform/ComPort.h"

namespace emu {
class LineResponder;
struct Transmission;
}  // namespace emu

// A serial port inside the test process, on virtual time: what the program
// sends goes byte by byte to a device-side responder (the emulator's own, a
// script, or nothing for a silent line), and the device's answers become
// input at the virtual moment the responder's pauses put them. Waiting for
// input moves the virtual clock on to the next byte or to the time-out
// instead of sleeping, so retry sequences of minutes run in milliseconds.
// It takes a VirtualClock on purpose: waits on a real line never move
// virtual time, and the two must not meet.
class InProcessPort : public ComPort {
public:
    struct Event {
        enum Kind { Open, Close, Output, Settings, Dtr };
        Kind kind;
        QByteArray bytes;  // Output
        QString settings;  // Settings
        double at;
        bool on = false;  // Dtr
    };

    explicit InProcessPort(VirtualClock& clock, emu::LineResponder* responder = nullptr);

    // The device side; null makes the line silent.
    void setResponder(emu::LineResponder* responder) { m_responder = responder; }
    // A device that answers nothing at all, whatever its responder or script.
    // Made silent while it takes a frame (from the frame log's observer), it
    // carries the frame out and its answer is lost.
    void setSilent(bool silent) { m_silent = silent; }
    // A scripted device side (beside the responder, if any), asked for every
    // byte sent; it returns what it sends back at once.
    void setScript(std::function<QByteArray(std::uint8_t)> script) { m_script = std::move(script); }
    // A line that answers every byte with up to eight random bytes (seeded),
    // often the ready byte or an acknowledgement, instead of the device.
    void setNoise(std::uint32_t seed);
    // Bytes take their time on the line as at the port's speed: what is
    // sent reaches the device a character time a byte later, and the device
    // answers a character time a byte, after what it sent before.
    void setPaced(bool paced) { m_paced = paced; }
    // Bytes that arrive after `delay` seconds whatever was sent, as if
    // another master were talking.
    void deliver(const QByteArray& bytes, double delay = 0.0);
    // The device stops for `seconds` from now, as a process stopped and
    // continued: what it was about to send comes that much later (with
    // afterItsAnswer, what it sends at this moment still comes at once), and
    // what reaches it meanwhile it takes in when it goes on, all at once and
    // in order, answering each byte at its line's speed. A frame begun
    // before the stop is forgotten when the stop outlasts the frame's gap.
    void stall(double seconds, bool afterItsAnswer = false);
    // Whether the device still holds, or is just taking in, what reached it
    // during a stall.
    bool stalledInput() const { return !m_held.empty() || m_takingInHeld; }
    // The line carries nothing for `seconds` from now, as while a person
    // moves the cable: what is sent meanwhile reaches no device, no device
    // answers, and what was on its way back is lost. With afterItsAnswer
    // (from the frame log's observer as the device answers) that answer
    // still arrives, and the line goes dead after its last byte. The device
    // on the line afterwards finds it quiet: a frame it had begun is over.
    // A cut of no time is none.
    void cut(double seconds, bool afterItsAnswer = false);
    // The line goes dead for `seconds` while the device's answer is on it:
    // from the frame log's observer as the device answers, only the first
    // `bytes` bytes of that answer arrive (on a paced line one character
    // time apart), and the cut starts where the next one would have begun.
    void cutDuringAnswer(double seconds, std::size_t bytes);
    // Whether a byte reaching either end at `at` is lost to a cut.
    bool deadAt(double at) const { return at >= m_deadFrom && at < m_deadUntil; }

    const std::vector<Event>& events() const { return m_events; }
    // The line as text: "open", "close", "DTR 1", "out 254 1 65" ...
    QStringList trace() const;
    std::vector<QByteArray> outputs() const;
    int opens() const { return count(Event::Open); }
    int closes() const { return count(Event::Close); }
    void clearEvents() { m_events.clear(); }

    bool PortOpen() const override { return m_open; }
    void setPortOpen(bool open) override;
    QString Settings() const override { return m_settings; }
    void setSettings(const QString& settings) override;
    void Output(const QByteArray& bytes) override;
    int InBufferCount() override;
    QByteArray Input() override;
    bool RTSEnable() const override { return m_rts; }
    void setRTSEnable(bool enable) override { m_rts = enable; }
    bool DTREnable() const override { return m_dtr; }
    void setDTREnable(bool enable) override;
    bool waitForInput(int msecs) override;

private:
    struct Pending {
        char byte;
        double at;
    };
    int count(Event::Kind kind) const;
    void requireOpen() const;
    void arrive(char byte, double at);
    void answerNoise();
    // The responder takes a byte sent at `at` (over the line: it still has
    // to travel, at the line's speed when paced); its answer follows.
    void feed(std::uint8_t byte, double at, bool overTheLine);
    void send(const emu::Transmission& t, double at);
    double characterSeconds() const;
    bool stalledAt(double at) const;
    // Arrivals within the stall come after it.
    double afterStall(double at) const;
    // The line dead for `seconds` from `from`.
    void cutFrom(double from, double seconds);
    // The stall is over: what the device held is taken in.
    void catchUp();

    VirtualClock& m_clock;
    emu::LineResponder* m_responder = nullptr;
    std::function<QByteArray(std::uint8_t)> m_script;
    std::deque<Pending> m_input;  // in order of arrival
    std::vector<Event> m_events;
    QString m_settings = QStringLiteral("9600,n,8,1");
    bool m_open = false;
    bool m_rts = false;
    bool m_dtr = false;
    bool m_noise = false;
    bool m_silent = false;
    std::mt19937 m_random;
    double m_stallFrom = 0.0;
    double m_stallUntil = 0.0;
    bool m_stallAfterAnswer = false;
    std::deque<std::uint8_t> m_held;  // what reached the stalled device
    bool m_takingInHeld = false;
    double m_lastFed = 0.0;        // when the device last took a byte
    double m_lineFree = 0.0;       // when the device's last paced answer has gone
    double m_receivedUntil = 0.0;  // when the last byte sent has reached the device
    bool m_paced = false;
    double m_deadFrom = 0.0;
    double m_deadUntil = 0.0;
    // A cut that starts once the answer under way has gone out, or once
    // that many of its bytes have.
    std::optional<double> m_cutAfterAnswer;
    std::optional<std::size_t> m_cutAnswerBytes;
    // The device on the line has not yet found it quiet after a cut.
    bool m_quietDue = false;
    bool m_feeding = false;
};
