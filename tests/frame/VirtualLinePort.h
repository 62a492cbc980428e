#pragma once

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <memory>
#include <random>

#include "DeviceProfile.h"
#include "DeviceState.h"
#include "FaultQueue.h"
#include "FrameLog.h"
#include "VoBusResponder.h"
#include "common/Clock.h"
#include "platform/ComPort.h"

// A serial port with the emulated device in the same process, on virtual
// time: replies arrive at once (or after a fault's delay), and waiting for
// input that never comes moves the virtual clock on instead of sleeping, so
// retry sequences of minutes run in milliseconds. Records what happened on
// the line ("open", "close", "DTR 1", "out 254" ...).
class VirtualLinePort : public ComPort {
public:
    VirtualLinePort(VirtualClock& clock, const emu::DeviceProfile& profile);

    // A device that answers nothing at all.
    void setSilent(bool silent) { m_silent = silent; }
    // A line that answers every byte with up to eight random bytes (seeded),
    // often starting with the ready byte or an acknowledgement.
    void setNoise(uint32_t seed) {
        m_noise = true;
        m_random.seed(seed);
    }
    emu::DeviceState& device() { return m_state; }
    emu::FaultQueue& faults() { return m_faults; }
    emu::FrameLog& frameLog() { return m_log; }
    const QStringList& events() const { return m_events; }
    // Bytes that reach the input as if another master were talking.
    void inject(const QByteArray& bytes, double afterSeconds);

    bool PortOpen() const override { return m_open; }
    void setPortOpen(bool open) override;
    QString Settings() const override { return m_settings; }
    void setSettings(const QString& settings) override { m_settings = settings; }
    void Output(const QByteArray& bytes) override;
    int InBufferCount() override;
    QByteArray Input() override;
    bool RTSEnable() const override { return false; }
    void setRTSEnable(bool) override {}
    bool DTREnable() const override { return m_dtr; }
    void setDTREnable(bool enable) override;
    bool waitForInput(int msecs) override;

private:
    struct Arrival {
        double at;
        char byte;
    };

    VirtualClock& m_clock;
    emu::DeviceProfile m_profile;
    emu::DeviceState m_state;
    emu::FaultQueue m_faults;
    emu::FrameLog m_log;
    emu::VoBusResponder m_responder;
    std::deque<Arrival> m_input;
    QStringList m_events;
    QString m_settings = QStringLiteral("9600,n,8,1");
    bool m_open = false;
    bool m_dtr = false;
    bool m_silent = false;
    bool m_noise = false;
    std::mt19937 m_random;
};
