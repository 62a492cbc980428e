#include "ventora/app/CommandLoop.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "common/UnitIdentity.h"
#include "common/UnlockedUnits.h"
#include "common/VbError.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"

namespace ventora {

namespace {

bool shown(const QString& status, const SensorWindow* window) {
    if (status.isEmpty() || status == CancelText()) return false;
    return !(window && window->PassesOver(status));
}

// After an action: its status text in a message unless it says nothing to
// the technician, then the status cleared and the wait window closed.
void reportStatus(const SensorWindow* window) {
    if (shown(StatusText, window))
        Dialogs::current().messageBox(StatusText, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                      UserSettings::applicationName());
    StatusText.clear();
    Common::ShowMessage(QString());
}

}  // namespace

// One step of the loop: an action (a posted code, or the closing question,
// which may itself send to the device) or a poll. While it lives the loop
// starts nothing else and the window's commits wait. When it ends, also by an
// exception, the loop is itself again: the window is free, an action has had
// its AfterAction (port closed) with a pending cancel cleared and the wait
// window closed, and the next poll is timed.
class CommandLoop::Step {
public:
    enum class Kind { Action, Poll };

    Step(CommandLoop& loop, Kind kind)
        : m_loop(loop),
          m_kind(kind),
          m_window(loop.m_window),
          m_exceptions(std::uncaught_exceptions()) {
        running() = true;
        if (m_window) m_window->setLoopBusy(true);
        if (m_kind == Kind::Action) {
            m_loop.m_tick.stop();
            StatusText.clear();
            if (m_window) m_window->setActionRunning(true);
        }
    }
    ~Step() {
        const bool thrown = std::uncaught_exceptions() > m_exceptions;
        if (thrown && m_kind == Kind::Action) {
            ActionCode = ActionCodes::None;
            StatusText.clear();
            Common::ShowMessage(QString());
        }
        // The closing sequence may have put another window in place, or none.
        if (m_window) {
            m_window->setLoopBusy(false);
            if (m_kind == Kind::Action) m_window->setActionRunning(false);
        }
        const bool attached = m_window && m_window == m_loop.m_window;
        if (m_kind == Kind::Action) {
            if (attached) {
                try {
                    m_window->AfterAction();
                } catch (const VbError&) {
                    // The port could not even be closed; the next action opens it afresh.
                }
            }
            CancelFlag = false;
        }
        running() = false;
        if (attached && (m_kind == Kind::Action || thrown)) m_loop.scheduleTick();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    bool& running() { return m_kind == Kind::Action ? m_loop.m_inAction : m_loop.m_polling; }

    CommandLoop& m_loop;
    const Kind m_kind;
    const QPointer<SensorWindow> m_window;
    const int m_exceptions;
};

CommandLoop::CommandLoop(std::function<void()> close, QObject* parent)
    : QObject(parent), m_close(std::move(close)) {
    m_now = [clock = std::make_shared<QElapsedTimer>()] {
        if (!clock->isValid()) clock->start();
        return clock->elapsed();
    };
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &CommandLoop::tick);
}

CommandLoop::~CommandLoop() = default;

void CommandLoop::attach(SensorWindow* window) {
    detach();
    m_window = window;
    Common::ShowMessage(QString());
    // A Cancel clicked while the window was being started has ended what it
    // could; left set, it would stop the window's first action at once.
    CancelFlag = false;
    m_posted = connect(window, &SensorWindow::actionPosted, this, &CommandLoop::runPostedAction,
                       Qt::QueuedConnection);
    m_closeAsked = connect(window, &SensorWindow::closeSensorFormRequested, this,
                           &CommandLoop::closeRequested);
    // A code posted while a box's commit ran (its transfer lets events run)
    // waited for it; it runs now, and a close asked for meanwhile after it.
    m_commitsEnded = connect(window, &SensorWindow::commitsEnded, this, [this] {
        if (ActionCode != ActionCodes::None)
            QMetaObject::invokeMethod(this, &CommandLoop::runPostedAction, Qt::QueuedConnection);
        else if (m_closePending)
            QMetaObject::invokeMethod(this, &CommandLoop::closeRequested, Qt::QueuedConnection);
    });
    scheduleTick();
}

void CommandLoop::detach() {
    if (m_posted) disconnect(m_posted);
    if (m_closeAsked) disconnect(m_closeAsked);
    if (m_commitsEnded) disconnect(m_commitsEnded);
    m_posted = {};
    m_closeAsked = {};
    m_commitsEnded = {};
    m_closePending = false;
    m_tick.stop();
    m_window = nullptr;
}

void CommandLoop::scheduleTick() {
    if (!m_window) return;
    m_tick.start(m_window->isSimulated() ? m_window->SimulatePeriodMs() : m_window->PollPeriodMs());
}

void CommandLoop::scheduleNextPoll() {
    if (!m_window) return;
    if (m_window->isSimulated()) return scheduleTick();
    const qint64 left = m_window->PollPeriodMs() - (m_now() - m_pollStarted);
    m_tick.start(static_cast<int>(std::max<qint64>(0, left)));
}

void CommandLoop::runPostedAction() {
    // Exit during a poll: the poll stops waiting for the unit, and the close
    // runs when it has ended.
    if (m_polling && ActionCode == ActionCodes::Close && m_window) m_window->StopPoll();
    if (m_inAction || m_polling || ActionCode == ActionCodes::None) return;
    QPointer<SensorWindow> window = m_window;
    if (!window) {
        ActionCode = ActionCodes::None;
        return;
    }
    // The edit that the click ended goes in before the action, so the
    // action works on the typed value; a code posted while that commit
    // runs waits for its end. The clicked code is the one that runs: one a
    // commit posts meanwhile is lost, as during an action.
    const int code = ActionCode;
    if (window->CommitRunning() || !window->RunQueuedCommits()) return;
    if (!window || window != m_window) return;
    {
        const Step action(*this, Step::Kind::Action);
        if (code == ActionCodes::Close) {
            if (window->ReadyToClose()) m_close();
        } else {
            window->LockUnitLeftUnlocked();
            if (window) window->RunAction(code);
        }
        ActionCode = ActionCodes::None;
        reportStatus(window);
    }
    // Edits ended during the action go in now, before a close asked for
    // after them.
    if (window && window == m_window && window->CommitQueued()) window->RunQueuedCommits();
    if (m_closePending) return closeRequested();
}

void CommandLoop::closeRequested() {
    if (m_inAction || m_polling || (m_window && m_window->CommitRunning())) {
        m_closePending = true;
        if (m_polling && m_window) m_window->StopPoll();
        return;
    }
    if (ActionCode != ActionCodes::None && m_window) {
        // A code posted before the close runs first; the close follows it.
        m_closePending = true;
        QMetaObject::invokeMethod(this, &CommandLoop::runPostedAction, Qt::QueuedConnection);
        return;
    }
    m_closePending = false;
    if (!windowReadyToClose()) return;
    m_close();
}

bool CommandLoop::closeAsked() const {
    return m_closePending || ActionCode == ActionCodes::Close;
}

bool CommandLoop::windowReadyToClose() {
    QPointer<SensorWindow> window = m_window;
    if (!window) return true;
    // What the window does to decide (it may send to the device first) runs
    // as an action: no poll and no posted code in between, and what follows
    // an action follows it.
    const Step action(*this, Step::Kind::Action);
    const bool ready = window->ReadyToClose();
    if (!ready) reportStatus(window);
    return ready;
}

void CommandLoop::tick() {
    QPointer<SensorWindow> window = m_window;
    if (!window || m_inAction || m_polling) return;
    if (window->CommitRunning() || !window->RunQueuedCommits()) return scheduleTick();
    if (!window || window != m_window) return;
    {
        const Step poll(*this, Step::Kind::Poll);
        m_pollStarted = m_now();
        // A unit a write left unlocked is locked once it answers, whatever
        // mode the window fell to; nothing but the lock goes to it.
        window->LockUnitLeftUnlocked();
        if (!window || window != m_window) return;
        if (window->isSimulated()) {
            if (window->SimulateDue()) window->Simulate();
        } else if (!window->WatchedPoll() && window == m_window && StatusText != CancelText()) {
            // A window about to close says nothing of it; it only stops
            // talking to the unit, so that its closing does not wait for it.
            if (!closeAsked()) {
                const LockWhileAsked lock(*window);
                Dialogs::current().messageBox(QString::fromLatin1(NoSensorText),
                                              Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                              UserSettings::applicationName());
            }
            // The window switches itself over when its check box changes.
            if (QCheckBox* box = window->cbxSimulated()) box->setChecked(true);
        }
        // A device that stayed silent has been reported by now, and one that
        // answered has taken the indication down already.
        if (window) window->EndNotAnswering();
    }
    if (!window || window != m_window) return;
    if (window->CommitQueued()) window->RunQueuedCommits();
    // A code posted while the poll waited on the line runs now, and a close
    // asked for after it once it has run.
    if (ActionCode != ActionCodes::None) {
        scheduleTick();
        QMetaObject::invokeMethod(this, &CommandLoop::runPostedAction, Qt::QueuedConnection);
        return;
    }
    if (m_closePending) return closeRequested();
    scheduleNextPoll();
}

namespace {

// A record names the window's unit: a failed write left it unlocked, or may
// have.
bool unitToLock(const SensorWindow& window) {
    const std::optional<UnitIdentity> unit = window.UnitOpenedOn();
    return unit && UnlockedUnits::recordOf(*unit).has_value();
}

}  // namespace

LockWhileAsked::LockWhileAsked(SensorWindow& window) : m_window(&window) {
    if (!unitToLock(window)) return;
    m_timer = new QTimer(&window);
    m_timer->setObjectName(QLatin1String(CommandLoop::LockWhileAskedTimer));
    // One look at a time: the next is timed once one has ended.
    m_timer->setSingleShot(true);
    m_timer->setInterval(window.PollPeriodMs());
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { tryLock(); });
    m_timer->start();
}

LockWhileAsked::~LockWhileAsked() {
    delete m_timer.data();
}

void LockWhileAsked::tryLock() {
    if (m_trying || !m_window) return;
    m_trying = true;
    m_window->LockUnitLeftUnlocked();
    m_trying = false;
    if (m_timer && m_window && unitToLock(*m_window)) m_timer->start();
}

}  // namespace ventora
