#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "common/Clock.h"
#include "platform/ComPort.h"

namespace emu {
class LineResponder;
}

// A serial port inside the test process, on virtual time: what the library
// sends goes byte by byte to a device-side responder (the emulator's own, or
// a script), and the device's answers become input at the virtual moment the
// responder's pauses put them. Waits advance the virtual clock, so retry
// sequences of many seconds run at once.
class FakeDevicePort : public ComPort {
public:
    struct Event {
        enum Kind { Open, Close, Output, Settings };
        Kind kind;
        QByteArray bytes;  // Output
        QString settings;  // Settings
        double at;
    };

    explicit FakeDevicePort(VirtualClock& clock);

    // The device side: the emulator's responder, or nothing (a silent line).
    void setResponder(emu::LineResponder* responder) { m_responder = responder; }
    // A scripted device side (beside the responder, if any), asked for every
    // byte sent; it returns what it sends back at once.
    void setScript(std::function<QByteArray(uint8_t)> script) { m_script = std::move(script); }
    // Bytes that arrive after `delay` seconds whatever was sent.
    void deliver(const QByteArray& bytes, double delay = 0.0);

    const std::vector<Event>& events() const { return m_events; }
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
    void setDTREnable(bool enable) override { m_dtr = enable; }
    bool waitForInput(int msecs) override;

private:
    struct Pending {
        char byte;
        double at;
    };
    int count(Event::Kind kind) const;
    void requireOpen() const;

    VirtualClock& m_clock;
    emu::LineResponder* m_responder = nullptr;
    std::function<QByteArray(uint8_t)> m_script;
    std::deque<Pending> m_input;
    std::vector<Event> m_events;
    QString m_settings = QStringLiteral("9600,n,8,1");
    bool m_open = false;
    bool m_rts = false;
    bool m_dtr = false;
};
