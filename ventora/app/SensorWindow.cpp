#include "ventora/app/SensorWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QTimer>

#include "platform/UserSettings.h"
#include "ventora/app/NoAnswerIndicator.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/snscom.h"

namespace ventora {

SensorWindow::SensorWindow(QWidget* parent)
    : QMainWindow(parent), m_noAnswer(std::make_unique<NoAnswerIndicator>(this)) {}

SensorWindow::~SensorWindow() = default;

bool SensorWindow::PassesOver(const QString&) const {
    return false;
}

bool SensorWindow::WatchedPoll() {
    ScopedAnswerWatch watch(*m_noAnswer);
    const bool answered = Poll();
    if (answered) m_noAnswer->hide();
    return answered;
}

void SensorWindow::LockUnitLeftUnlocked() {
    if (!EEPROMLeftUnlocked()) return;
    // Nothing of it is the technician's business while the unit stays away.
    const QString status = StatusText;
    const QString action = ActionText;
    StatusText.clear();
    LockIfLeftUnlocked(LockAttempts::Few);
    StatusText = status;
    ActionText = action;
}

void SensorWindow::EndNotAnswering() {
    m_noAnswer->hide();
}

bool SensorWindow::NotAnsweringShown() const {
    return m_noAnswer->isShown();
}

QCheckBox* SensorWindow::cbxSimulated() const {
    return findChild<QCheckBox*>(QStringLiteral("cbxSimulated"));
}
QAction* SensorWindow::mReadfromsensor() const {
    return findChild<QAction*>(QStringLiteral("mReadfromsensor"));
}
QAction* SensorWindow::mSendtosensor() const {
    return findChild<QAction*>(QStringLiteral("mSendtosensor"));
}
QAction* SensorWindow::mCalibrate() const {
    return findChild<QAction*>(QStringLiteral("mCalibrate"));
}
QAction* SensorWindow::mComSet() const {
    return findChild<QAction*>(QStringLiteral("mComSet"));
}
QAbstractButton* SensorWindow::btnReadFromSensor() const {
    return findChild<QAbstractButton*>(QStringLiteral("btnReadFromSensor"));
}
QAbstractButton* SensorWindow::btnSendToSensor() const {
    return findChild<QAbstractButton*>(QStringLiteral("btnSendToSensor"));
}

bool SensorWindow::isSimulated() const {
    const QCheckBox* box = cbxSimulated();
    return box && box->isChecked();
}

QString SensorWindow::CaptionFor(bool simulated) {
    const QString title = UserSettings::applicationName();
    return simulated ? title + QStringLiteral(" Simulated mode") : title;
}

void SensorWindow::ShowModeCommands(bool simulated) {
    for (QAction* item : {mReadfromsensor(), mSendtosensor(), mCalibrate()})
        if (item) item->setEnabled(!simulated);
    for (QAbstractButton* button : {btnReadFromSensor(), btnSendToSensor()})
        if (button) button->setEnabled(!simulated);
    setWindowTitle(CaptionFor(simulated));
}

void SensorWindow::ApplyStartMode(bool simulated, bool startDialogSwitchedOff) {
    SimMode(simulated);
    if (QCheckBox* box = cbxSimulated()) box->setVisible(!simulated);
    ShowModeCommands(simulated);
    if (QAction* item = mComSet()) {
        item->setCheckable(true);
        item->setChecked(!startDialogSwitchedOff);
    }
}

frmComSet* SensorWindow::startDialog() const {
    if (m_startDialog) return m_startDialog;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmComSet*>(w)) return d;
    return nullptr;
}

void SensorWindow::SaveStartDialogSwitch(bool showDialog, const QString& application) {
    if (frmComSet* dialog = startDialog()) dialog->cbxDontShow()->setChecked(!showDialog);
    UserSettings::SaveSetting(application.isEmpty() ? UserSettings::applicationName() : application,
                              QString::fromLatin1(frmComSet::Section), QStringLiteral("Dont"),
                              showDialog ? QStringLiteral("0") : QStringLiteral("1"));
}

void SensorWindow::PostAction(int code, bool pleaseWait) {
    if (pleaseWait) Common::ShowMessage(PleaseWaitText(), false, this, false, true, true);
    // A commit runs ahead of the code the click that ended the edit posted;
    // that code is what the technician asked for and keeps its turn.
    if (m_committing && ActionCode != 0 && ActionCode != code) return;
    ActionCode = code;
    emit actionPosted();
}

void SensorWindow::RequestCloseSensorForm() {
    emit closeSensorFormRequested();
}

void SensorWindow::QueueCommit(const QObject* source, std::function<void()> commit) {
    for (QueuedCommit& queued : m_commits)
        if (queued.source == source) {
            queued.commit = std::move(commit);
            return;
        }
    m_commits.push_back({source, std::move(commit)});
    QTimer::singleShot(0, this, [this] { RunQueuedCommits(); });
}

// Marks the commits as running for as long as it lives, also when one of
// them fails with an error.
class SensorWindow::CommitScope {
public:
    explicit CommitScope(SensorWindow& w) : m_w(w), m_outer(!w.m_committing) {
        m_w.m_committing = true;
    }
    ~CommitScope() {
        if (m_outer) m_w.endCommits();
    }
    CommitScope(const CommitScope&) = delete;
    CommitScope& operator=(const CommitScope&) = delete;

private:
    SensorWindow& m_w;
    bool m_outer;
};

void SensorWindow::CommitNow(const std::function<void()>& commit) {
    const CommitScope running(*this);
    commit();
}

void SensorWindow::RunOutsideLoop(const QObject* source, std::function<void()> step) {
    if (m_committing || m_loopBusy) return QueueCommit(source, std::move(step));
    CommitNow(step);
}

bool SensorWindow::RunQueuedCommits() {
    if (m_committing || m_loopBusy) return false;
    if (m_commits.empty()) return true;
    const CommitScope running(*this);
    while (!m_commits.empty()) {
        const std::function<void()> commit = std::move(m_commits.front().commit);
        m_commits.pop_front();
        commit();
    }
    return true;
}

void SensorWindow::endCommits() {
    m_committing = false;
    emit commitsEnded();
}

void SensorWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_noAnswer->place();
}

void SensorWindow::closeEvent(QCloseEvent* event) {
    // The window is hidden by the closing sequence, not by Qt; a close during
    // an action waits for its end instead of being lost with a posted code.
    event->ignore();
    RequestCloseSensorForm();
}

}  // namespace ventora
