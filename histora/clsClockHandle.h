#pragma once

#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "histora/IMeterComm.h"

namespace histora {

// Sets a logger's real-time clock to the PC's date and time, or reads it,
// through a meter-communication object. Each step runs when the object
// reports the end of the step before it.
class clsClockHandle : public QObject {
    Q_OBJECT

public:
    // state() values.
    enum State : int16_t {
        Idle = 0,
        OpeningToSet = 1,
        DateSent = 2,
        TimeSent = 3,
        OpeningToRead = 11,
        ClockRequested = 12,
    };

    explicit clsClockHandle(MeterCommFactory factory, QObject* parent = nullptr);
    ~clsClockHandle() override;

    void setMeterTime(int16_t PortNr);
    void getMeterTime(int16_t PortNr);

    // The handlers of the communication object's events.
    void CO_Done();
    void CO_Error(int32_t Number, const QString& Description);
    void CO_gotData(int32_t Bytes, const std::vector<uint8_t>& Data);

    // The communication object of the running operation, its events connected.
    std::shared_ptr<IMeterComm> CO() const { return m_CO; }
    void setCO(std::shared_ptr<IMeterComm> co);

    int16_t state() const { return m_state; }
    int16_t PortNr() const { return m_PortNr; }

signals:
    void Done();
    void GotTime(const QDateTime& meterDate);
    void Error(int32_t Number, const QString& Description);

private:
    class Sink;

    void start(int16_t PortNr, State first);
    void runStep();
    void fail(int32_t number, const QString& text);
    void releaseCO();

    MeterCommFactory m_factory;
    std::unique_ptr<Sink> m_sink;
    std::shared_ptr<IMeterComm> m_CO;
    int16_t m_state = Idle;
    int16_t m_PortNr = 0;
};

}  // namespace histora
