#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace ventora {

class SensorWindow;

// The device window's command loop on the Qt event loop: nothing runs while
// nothing happens. A posted code (ActionCode) runs at once unless an action
// is running: then the window's commands are held (SensorWindow::
// setActionRunning), a close waits for the action's end and any other code
// is lost. After each action the status text is shown unless it is
// empty or "Avbryt". Between actions a timer polls the live device, a poll
// starting PollPeriodMs after the last one started (its own reads count
// within the period) and no sooner than PollPeriodMs after an action ended,
// or drives Simulate while the window is simulated; a failed
// poll switches the window to simulated mode. While a poll's attempts go
// unanswered the window says so (SensorWindow::WatchedPoll). However an
// action (the closing question included) or a poll ends, also by an
// exception, which goes on to the caller, the loop is not left busy and polls
// resume; after an action the window's AfterAction has run and a pending
// Cancel of the wait window is cleared. A close asked for during a poll stops
// the poll at its next attempt (SensorWindow::StopPoll), and a poll that
// fails meanwhile is not reported.
class CommandLoop : public QObject {
    Q_OBJECT

public:
    // close runs for code 14 (the closing sequence).
    explicit CommandLoop(std::function<void()> close, QObject* parent = nullptr);
    ~CommandLoop() override;

    // Makes the window the one whose loop runs; the previous one's stops.
    void attach(SensorWindow* window);
    void detach();
    SensorWindow* window() const { return m_window; }
    bool actionRunning() const { return m_inAction; }
    // The poll / simulation timer (tests read its interval).
    const QTimer& tickTimer() const { return m_tick; }
    // The monotonic milliseconds a poll's length is measured on (tests); the
    // timer's own real time by default.
    void setMonotonicMs(std::function<qint64()> now) { m_now = std::move(now); }

    // Runs the posted code, if any (also called when a window posts one).
    void runPostedAction();
    // One poll or simulation step.
    void tick();
    // The closing sequence asked for by the window itself; after the running
    // action, poll or commit when one runs, and after a posted code that
    // waits.
    void closeRequested();

    static constexpr const char* NoSensorText = "No sensor detected, entering simulated mode.";
    // The QTimer (a child of the window) that looks for the window's unit
    // while a LockWhileAsked lives.
    static constexpr const char* LockWhileAskedTimer = "lockWhileAsked";

private:
    class Step;
    void scheduleTick();
    // The next poll after one that has just ended, a period after it began.
    void scheduleNextPoll();
    // Asks the window whether the closing sequence may run (close box).
    bool windowReadyToClose();
    // Exit or the close box is waiting for the running step: a poll that
    // failed meanwhile is not reported.
    bool closeAsked() const;

    std::function<void()> m_close;
    QPointer<SensorWindow> m_window;
    QMetaObject::Connection m_posted;
    QMetaObject::Connection m_closeAsked;
    QMetaObject::Connection m_commitsEnded;
    QTimer m_tick;
    std::function<qint64()> m_now;
    qint64 m_pollStarted = 0;
    bool m_inAction = false;
    bool m_polling = false;
    bool m_closePending = false;
};

// While a message that a step of the loop shows is open (the step waits for
// it: "No sensor detected" after a poll that found no unit), a unit that a
// failed write left unlocked still gets its lock as soon as it answers, as
// the failure's message promised: every poll period the window looks for its
// unit and sends it nothing but the lock (SensorWindow::LockUnitLeftUnlocked),
// inside the step that shows the message, so that no other step starts
// meanwhile. Nothing is looked for while no record names the window's unit.
class LockWhileAsked {
public:
    explicit LockWhileAsked(SensorWindow& window);
    ~LockWhileAsked();
    LockWhileAsked(const LockWhileAsked&) = delete;
    LockWhileAsked& operator=(const LockWhileAsked&) = delete;

private:
    void tryLock();

    QPointer<SensorWindow> m_window;
    QPointer<QTimer> m_timer;
    bool m_trying = false;
};

}  // namespace ventora
