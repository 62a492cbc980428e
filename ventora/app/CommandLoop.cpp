#include "ventora/app/CommandLoop.h"

#include <QCheckBox>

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

CommandLoop::CommandLoop(std::function<void()> close, QObject* parent)
    : QObject(parent), m_close(std::move(close)) {
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &CommandLoop::tick);
}

CommandLoop::~CommandLoop() = default;

void CommandLoop::attach(SensorWindow* window) {
    detach();
    m_window = window;
    Common::ShowMessage(QString());
    m_posted = connect(window, &SensorWindow::actionPosted, this, &CommandLoop::runPostedAction,
                       Qt::QueuedConnection);
    m_closeAsked = connect(window, &SensorWindow::closeSensorFormRequested, this,
                           &CommandLoop::closeRequested);
    // A code posted while a box's commit ran (its transfer lets events run)
    // waited for it; it runs now.
    m_commitsEnded = connect(window, &SensorWindow::commitsEnded, this, [this] {
        if (ActionCode != ActionCodes::None)
            QMetaObject::invokeMethod(this, &CommandLoop::runPostedAction, Qt::QueuedConnection);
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

void CommandLoop::runPostedAction() {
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
    m_inAction = true;
    window->setLoopBusy(true);
    m_tick.stop();
    StatusText.clear();
    if (code == ActionCodes::Close) {
        if (window->ReadyToClose()) m_close();
    } else
        window->RunAction(code);
    ActionCode = ActionCodes::None;
    reportStatus(window);
    // The closing sequence may have put another window in place, or none.
    if (window) window->setLoopBusy(false);
    if (window && window == m_window) {
        window->AfterAction();
        scheduleTick();
    }
    m_inAction = false;
    if (m_closePending) return closeRequested();
    // Edits ended during the action go in now.
    if (window && window == m_window && window->CommitQueued()) window->RunQueuedCommits();
}

void CommandLoop::closeRequested() {
    if (m_inAction || m_polling) {
        m_closePending = true;
        return;
    }
    m_closePending = false;
    if (!windowReadyToClose()) return;
    m_close();
}

bool CommandLoop::windowReadyToClose() {
    QPointer<SensorWindow> window = m_window;
    if (!window) return true;
    // What the window does to decide runs as an action: no poll and no
    // posted code in between.
    m_inAction = true;
    window->setLoopBusy(true);
    m_tick.stop();
    StatusText.clear();
    const bool ready = window->ReadyToClose();
    if (window) window->setLoopBusy(false);
    m_inAction = false;
    if (!ready) {
        reportStatus(window);
        if (window && window == m_window) scheduleTick();
    }
    return ready;
}

void CommandLoop::tick() {
    QPointer<SensorWindow> window = m_window;
    if (!window || m_inAction || m_polling) return;
    if (window->CommitRunning() || !window->RunQueuedCommits()) return scheduleTick();
    if (!window || window != m_window) return;
    m_polling = true;
    window->setLoopBusy(true);
    if (window->isSimulated()) {
        if (window->SimulateDue()) window->Simulate();
    } else if (!window->WatchedPoll() && window == m_window && StatusText != CancelText()) {
        Dialogs::current().messageBox(QString::fromLatin1(NoSensorText), Dialogs::Buttons::Ok,
                                      Dialogs::Icon::None, UserSettings::applicationName());
        // The window switches itself over when its check box changes.
        if (QCheckBox* box = window->cbxSimulated()) box->setChecked(true);
    }
    // A device that stayed silent has been reported by now, and one that
    // answered has taken the indication down already.
    if (window) window->EndNotAnswering();
    m_polling = false;
    if (window) window->setLoopBusy(false);
    if (!window || window != m_window) return;
    if (window->CommitQueued()) window->RunQueuedCommits();
    if (m_closePending) return closeRequested();
    scheduleTick();
    // A code posted while the poll waited on the line runs now.
    if (ActionCode != ActionCodes::None)
        QMetaObject::invokeMethod(this, &CommandLoop::runPostedAction, Qt::QueuedConnection);
}

}  // namespace ventora
