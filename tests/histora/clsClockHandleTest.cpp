/*
 * Drives the clock handle's step-by-step state machine with scripted meter-communication objects
 * on a fixed virtual clock. On each start the handle makes a fresh object through its factory and
 * calls Open. Each Done from that object moves the handle to its next step: date then time when
 * setting, or a clock read when reading, whose bytes arrive through gotData. The tests check the
 * calls made, the state after each step, and the emitted Done, GotTime and Error signals. They
 * also check that the object is dropped and disconnected when an operation ends.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/Clock.h"
#include "common/VbError.h"
#include "histora/RtcDate.h"
#include "histora/clsClockHandle.h"

using histora::clsClockHandle;
using histora::IMeterComm;
using histora::IMeterCommEvents;

namespace {

// A meter-communication object that records each call; the test reports the
// end of a step through events(), as the outside component would. With
// answerAtOnce it reports Done before each call returns.
class ScriptedMeterComm : public IMeterComm {
public:
    void setEvents(IMeterCommEvents* sink) override { m_sink = sink; }
    void Open(int16_t portNr, int32_t station, int32_t networkX, int32_t networkY,
              int32_t protocol) override {
        record(QStringLiteral("Open %1 %2 %3 %4 %5")
                   .arg(portNr)
                   .arg(station)
                   .arg(networkX)
                   .arg(networkY)
                   .arg(protocol));
    }
    void SetDate(uint8_t year, uint8_t month, uint8_t day, uint8_t dayOfWeek) override {
        record(QStringLiteral("SetDate %1 %2 %3 %4").arg(year).arg(month).arg(day).arg(dayOfWeek));
    }
    void SetTime(uint8_t hours, uint8_t minutes, uint8_t seconds) override {
        record(QStringLiteral("SetTime %1 %2 %3").arg(hours).arg(minutes).arg(seconds));
    }
    void Read(int32_t address, int32_t byteCount, int32_t memoryType) override {
        record(QStringLiteral("Read %1 %2 %3").arg(address).arg(byteCount).arg(memoryType));
    }

    IMeterCommEvents* events() const { return m_sink; }
    QStringList calls;
    QString failOn;  // a call that throws instead
    bool answerAtOnce = false;

private:
    // The call is recorded before it may throw, so a failing step still shows in calls. With
    // answerAtOnce, Done is reported from inside every call except Read, whose answer comes
    // through gotData.
    void record(const QString& call) {
        calls << call;
        if (!failOn.isEmpty() && call.startsWith(failOn))
            throw VbError(8005, QStringLiteral("Port already open"));
        if (answerAtOnce && m_sink && !call.startsWith(QStringLiteral("Read"))) m_sink->Done();
    }
    IMeterCommEvents* m_sink = nullptr;
};

class clsClockHandleTest : public ::testing::Test {
protected:
    // m_made and m_configure are declared before m_handle, and the spies after it, so each exists
    // by the time the next is built; the fixed clock makes the date and time sent predictable.
    clsClockHandleTest()
        : m_clock(QDateTime(QDate(2009, 3, 15), QTime(8, 9, 7))),  // a Sunday
          m_scoped(m_clock),
          m_handle([this] {
              // Each start makes a new object, applies m_configure to it, and keeps it so that
              // tests can inspect every object made.
              m_made.push_back(std::make_shared<ScriptedMeterComm>());
              if (m_configure) m_configure(*m_made.back());
              return m_made.back();
          }),
          m_done(&m_handle, &clsClockHandle::Done),
          m_gotTime(&m_handle, &clsClockHandle::GotTime),
          m_error(&m_handle, &clsClockHandle::Error) {}

    ScriptedMeterComm& comm(size_t i = 0) { return *m_made.at(i); }
    void finishStep(size_t i = 0) {
        // Fails if the handle has not yet registered, or has already dropped, its event sink on
        // this object.
        ASSERT_NE(comm(i).events(), nullptr) << "events of object " << i << " are not connected";
        comm(i).events()->Done();
    }

    VirtualClock m_clock;
    ScopedClock m_scoped;
    std::vector<std::shared_ptr<ScriptedMeterComm>> m_made;
    std::function<void(ScriptedMeterComm&)> m_configure;
    clsClockHandle m_handle;
    QSignalSpy m_done;
    QSignalSpy m_gotTime;
    QSignalSpy m_error;
};

// Each of Open, SetDate and SetTime waits for the previous step's Done, and the handle emits Done
// only when the third step finishes.
TEST_F(clsClockHandleTest, SettingTheClockSendsPcDateThenTimeStepByStep) {
    m_handle.setMeterTime(3);
    EXPECT_EQ(m_handle.state(), clsClockHandle::OpeningToSet);
    EXPECT_EQ(comm().calls, QStringList{"Open 3 254 0 0 1"});

    finishStep();
    EXPECT_EQ(m_handle.state(), clsClockHandle::DateSent);
    EXPECT_EQ(comm().calls.last(), QStringLiteral("SetDate 9 3 15 0"));  // Sunday is 0

    finishStep();
    EXPECT_EQ(m_handle.state(), clsClockHandle::TimeSent);
    EXPECT_EQ(comm().calls.last(), QStringLiteral("SetTime 8 9 7"));
    EXPECT_EQ(m_done.count(), 0);

    finishStep();
    EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    EXPECT_EQ(m_handle.CO(), nullptr);
    EXPECT_EQ(comm().events(), nullptr);
    EXPECT_EQ(m_done.count(), 1);
    EXPECT_EQ(m_error.count(), 0);
    EXPECT_EQ(m_handle.PortNr(), 3);
}

TEST_F(clsClockHandleTest, ReadingTheClockDeliversTheMeterDate) {
    m_handle.getMeterTime(2);
    EXPECT_EQ(comm().calls, QStringList{"Open 2 254 0 0 1"});
    finishStep();
    EXPECT_EQ(m_handle.state(), clsClockHandle::ClockRequested);
    EXPECT_EQ(comm().calls.last(), QStringLiteral("Read 881 7 1"));

    // Done while the bytes are awaited changes nothing.
    finishStep();
    EXPECT_EQ(m_handle.state(), clsClockHandle::ClockRequested);
    EXPECT_EQ(comm().calls.size(), 2);

    // The seven clock bytes arrive through gotData, which ends the operation and emits GotTime in
    // UTC.
    comm().events()->gotData(7, {0x30, 0x20, 0x10, 0x06, 0x14, 0x03, 0x09});
    EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    EXPECT_EQ(m_handle.CO(), nullptr);
    ASSERT_EQ(m_gotTime.count(), 1);
    EXPECT_EQ(m_gotTime.at(0).at(0).toDateTime(),
              QDateTime(QDate(2009, 3, 14), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(m_error.count(), 0);
}

TEST_F(clsClockHandleTest, ClockBytesThatNameNoDateAreLoggerClockErrorThenDateZero) {
    const std::vector<std::vector<uint8_t>> bad = {
        {0x30, 0x20, 0x10, 0x06, 0x14, 0x13, 0x09},  // month 13
        {0x30, 0x20, 0x24, 0x06, 0x14, 0x03, 0x09},  // hour 24
        {0x30, 0x20, 0x10, 0x06, 0x14},              // too few bytes
    };
    // Each round starts a new operation, so the newest object made is the one whose step is
    // finished and whose data is delivered.
    for (const auto& data : bad) {
        m_error.clear();
        m_gotTime.clear();
        m_handle.getMeterTime(1);
        finishStep(m_made.size() - 1);
        comm(m_made.size() - 1).events()->gotData(static_cast<int32_t>(data.size()), data);
        // A bad reading emits Error and still emits GotTime, carrying zeroDate.
        ASSERT_EQ(m_error.count(), 1);
        EXPECT_EQ(m_error.at(0).at(1).toString(), QStringLiteral("Logger clock error"));
        ASSERT_EQ(m_gotTime.count(), 1);
        EXPECT_EQ(m_gotTime.at(0).at(0).toDateTime(), histora::zeroDate());
        EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    }
}

TEST_F(clsClockHandleTest, ComponentErrorEndsTheOperation) {
    m_handle.setMeterTime(1);
    finishStep();
    // An error reported by the object is passed on with its number and text, and the operation
    // ends without Done.
    comm().events()->Error(8004, QStringLiteral("No answer from meter"));
    ASSERT_EQ(m_error.count(), 1);
    EXPECT_EQ(m_error.at(0).at(0).toInt(), 8004);
    EXPECT_EQ(m_error.at(0).at(1).toString(), QStringLiteral("No answer from meter"));
    EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    EXPECT_EQ(m_handle.CO(), nullptr);
    EXPECT_EQ(comm().events(), nullptr);
    EXPECT_EQ(m_done.count(), 0);
}

TEST_F(clsClockHandleTest, StepThatFailsEndsTheOperationWithItsError) {
    // The object throws on SetDate, so finishing the Open step makes the handle catch the throw
    // and end the operation with its number.
    m_configure = [](ScriptedMeterComm& c) { c.failOn = QStringLiteral("SetDate"); };
    m_handle.setMeterTime(1);
    finishStep();
    ASSERT_EQ(m_error.count(), 1);
    EXPECT_EQ(m_error.at(0).at(0).toInt(), 8005);
    EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    EXPECT_EQ(m_handle.CO(), nullptr);

    // Done with nothing running changes nothing.
    m_handle.CO_Done();
    EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    EXPECT_EQ(m_done.count(), 0);
}

TEST_F(clsClockHandleTest, SecondStartReplacesTheObjectAndRestarts) {
    m_handle.setMeterTime(1);
    finishStep();
    // Starting again mid-operation replaces the object, disconnects the old one, and begins again
    // with Open.
    m_handle.setMeterTime(4);
    ASSERT_EQ(m_made.size(), 2u);
    EXPECT_EQ(m_handle.state(), clsClockHandle::OpeningToSet);
    EXPECT_EQ(m_handle.CO(), m_made[1]);
    EXPECT_EQ(comm(0).events(), nullptr);  // the first object no longer reports
    EXPECT_EQ(comm(1).calls, QStringList{"Open 4 254 0 0 1"});
}

TEST_F(clsClockHandleTest, ObjectThatAnswersBeforeReturningRunsTheWholeSequence) {
    m_configure = [](ScriptedMeterComm& c) { c.answerAtOnce = true; };
    // Each Done arrives inside the call that caused it, so the whole sequence runs within
    // setMeterTime.
    m_handle.setMeterTime(1);
    EXPECT_EQ(comm().calls, (QStringList{"Open 1 254 0 0 1", "SetDate 9 3 15 0", "SetTime 8 9 7"}));
    EXPECT_EQ(m_done.count(), 1);
    EXPECT_EQ(m_handle.state(), clsClockHandle::Idle);
    EXPECT_EQ(m_handle.CO(), nullptr);
}

TEST(clsClockHandle, WithoutAComponentTheStartIsAnError) {
    // An empty factory cannot make an object, so the start emits error 429 and the handle stays
    // Idle.
    clsClockHandle handle({});
    QSignalSpy error(&handle, &clsClockHandle::Error);
    handle.getMeterTime(1);
    ASSERT_EQ(error.count(), 1);
    EXPECT_EQ(error.at(0).at(0).toInt(), 429);
    EXPECT_EQ(handle.state(), clsClockHandle::Idle);
}

}  // namespace
