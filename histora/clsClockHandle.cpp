/*
 * Drives one clock operation at a time through a communication object that the factory makes anew
 * for each operation. start stores the port, connects the object's events through the Sink and
 * runs the first step; each Done the object reports lets CO_Done move m_state on and runStep send
 * the next request. Setting runs open, date and time and ends with the Done signal. Reading runs
 * open and a seven-byte read, which CO_gotData turns into GotTime, and every error goes through
 * fail.
 */
#include "histora/clsClockHandle.h"

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "histora/RtcDate.h"
#include "histora/clsLoggDecoderRTC.h"

namespace histora {

namespace {
// Fixed values of the link and of the clock request.
constexpr int32_t kStation = 254;
constexpr int32_t kNetworkX = 0;
constexpr int32_t kNetworkY = 0;
constexpr int32_t kProtocol = 1;
constexpr int32_t kClockAddress = 881;
// Seven bytes, in the order CO_gotData takes them: seconds, minutes, hours, weekday, day, month,
// year.
constexpr int32_t kClockBytes = 7;
constexpr int32_t kClockMemoryType = 1;

// What start reports when the factory is empty or makes no object.
VbError cannotCreateObject() {
    return VbError(429, QStringLiteral("ActiveX component can't create object"));
}
}  // namespace

// Forwards each event of the communication object to the owner's CO_ handlers; setCO hands it to
// each object and releaseCO takes it back.
class clsClockHandle::Sink : public IMeterCommEvents {
public:
    explicit Sink(clsClockHandle& owner) : m_owner(owner) {}
    void Done() override { m_owner.CO_Done(); }
    void Error(int32_t Number, const QString& Description) override {
        m_owner.CO_Error(Number, Description);
    }
    void gotData(int32_t Bytes, const std::vector<uint8_t>& Data) override {
        m_owner.CO_gotData(Bytes, Data);
    }

private:
    clsClockHandle& m_owner;
};

clsClockHandle::clsClockHandle(MeterCommFactory factory, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_sink(std::make_unique<Sink>(*this)) {}

// Detaches the sink from the object before the sink is destroyed with the handle.
clsClockHandle::~clsClockHandle() {
    releaseCO();
}

// The previous object's events are cleared first; a null co leaves the handle without an object.
void clsClockHandle::setCO(std::shared_ptr<IMeterComm> co) {
    releaseCO();
    m_CO = std::move(co);
    if (m_CO) m_CO->setEvents(m_sink.get());
}

void clsClockHandle::releaseCO() {
    if (m_CO) m_CO->setEvents(nullptr);
    m_CO.reset();
}

void clsClockHandle::setMeterTime(int16_t PortNr) {
    start(PortNr, OpeningToSet);
}

void clsClockHandle::getMeterTime(int16_t PortNr) {
    start(PortNr, OpeningToRead);
}

// Starting while an operation runs replaces its object through setCO; errors of the factory or the
// first step reach the Error signal, not the caller.
void clsClockHandle::start(int16_t PortNr, State first) {
    try {
        m_PortNr = PortNr;
        std::shared_ptr<IMeterComm> co = m_factory ? m_factory() : nullptr;
        if (!co) throw cannotCreateObject();
        setCO(std::move(co));
        m_state = first;
        runStep();
    } catch (const VbError& e) {
        fail(e.number(), e.text());
    }
}

void clsClockHandle::runStep() {
    // The object may report the step's end, and so be released, before the
    // call returns; it has to live until then.
    const std::shared_ptr<IMeterComm> co = m_CO;
    switch (m_state) {
        case OpeningToSet:
        case OpeningToRead:
            if (!co) throw VbError::objectNotSet();
            co->Open(m_PortNr, kStation, kNetworkX, kNetworkY, kProtocol);
            break;
        case DateSent: {
            if (!co) throw VbError::objectNotSet();
            // The year goes within the century: 2024 is sent as 24.
            const QDate today = Clock::current().now().date();
            // Qt counts Monday 1 .. Sunday 7; the clock counts Sunday 0 .. Saturday 6.
            co->SetDate(vb::CByte(today.year() - 2000), vb::CByte(today.month()),
                        vb::CByte(today.day()), vb::CByte(today.dayOfWeek() % 7));
            break;
        }
        case TimeSent: {
            if (!co) throw VbError::objectNotSet();
            const QTime now = Clock::current().now().time();
            co->SetTime(vb::CByte(now.hour()), vb::CByte(now.minute()), vb::CByte(now.second()));
            break;
        }
        case ClockRequested:
            if (!co) throw VbError::objectNotSet();
            // The answer arrives through gotData, not Done.
            co->Read(kClockAddress, kClockBytes, kClockMemoryType);
            break;
        default:
            break;
    }
}

// A Done in ClockRequested or Idle is ignored: a read ends with gotData, and after fail no step is
// pending.
void clsClockHandle::CO_Done() {
    try {
        switch (m_state) {
            case OpeningToSet:
                m_state = DateSent;
                runStep();
                break;
            case DateSent:
                m_state = TimeSent;
                runStep();
                break;
            case TimeSent:
                // Idle and the release come before the signal, so a slot may start a new operation
                // without its object being released here.
                m_state = Idle;
                releaseCO();
                emit Done();
                break;
            case OpeningToRead:
                m_state = ClockRequested;
                runStep();
                break;
            default:
                break;
        }
    } catch (const VbError& e) {
        fail(e.number(), e.text());
    }
}

void clsClockHandle::CO_Error(int32_t Number, const QString& Description) {
    fail(Number, Description);
}

// Bytes is not used; the vector's length decides. GotTime always follows, holding zeroDate after
// an Error for short data or fields that name no date, such as a month byte 0x13, which BcdToByte
// reads as 13.
void clsClockHandle::CO_gotData(int32_t, const std::vector<uint8_t>& Data) {
    releaseCO();
    m_state = Idle;
    QDateTime meterDate = zeroDate();
    if (Data.size() < static_cast<size_t>(kClockBytes)) {
        emit Error(VbErrorNumber::SubscriptOutOfRange, QStringLiteral("Logger clock error"));
    } else {
        const auto bcd = [&](size_t i) { return clsLoggDecoderRTC::BcdToByte(Data[i]); };
        // Byte 3 is the day of the week, which the date already implies.
        const auto date = clockDate(bcd(6), bcd(5), bcd(4), bcd(2), bcd(1), bcd(0));
        if (date) {
            meterDate = *date;
        } else {
            emit Error(VbErrorNumber::TypeMismatch, QStringLiteral("Logger clock error"));
        }
    }
    emit GotTime(meterDate);
}

void clsClockHandle::fail(int32_t number, const QString& text) {
    m_state = Idle;
    releaseCO();
    emit Error(number, text);
}

}  // namespace histora
