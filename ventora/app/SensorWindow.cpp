#include "ventora/app/SensorWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "common/LineEvents.h"
#include "common/WriteGate.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/ControlsSnapshot.h"
#include "ventora/app/NoAnswerIndicator.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

// The menu items an action leaves available: Exit closes the window once the
// action is over, Help opens a page beside the program.
bool staysAvailable(const QAction* item) {
    static const QStringList names{QStringLiteral("mExit"), QStringLiteral("m_Exit"),
                                   QStringLiteral("mHelp"), QStringLiteral("m_Help")};
    return names.contains(item->objectName());
}

// The items of a menu bar an action holds, down through the submenus. The
// bar's own titles stay: the menus under them keep what stays available.
void collectHeld(const QList<QAction*>& items, bool barTitles, QList<QAction*>& held) {
    for (QAction* item : items) {
        if (item->isSeparator() || staysAvailable(item)) continue;
        QMenu* menu = item->menu();
        if (!barTitles || !menu) held << item;
        if (menu) collectHeld(menu->actions(), false, held);
    }
}

// Holds the window's text boxes read-only for its life, when asked to: each
// one that took typing takes it again at the end.
class TypingHold {
public:
    TypingHold(const QWidget* window, bool hold, bool& held) : m_held(held), m_was(held) {
        if (!hold) return;
        held = true;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (box->isReadOnly()) continue;
            box->setReadOnly(true);
            m_boxes.emplace_back(box);
        }
    }
    ~TypingHold() {
        m_held = m_was;
        for (const QPointer<QLineEdit>& box : m_boxes)
            if (box) box->setReadOnly(false);
    }
    TypingHold(const TypingHold&) = delete;
    TypingHold& operator=(const TypingHold&) = delete;

private:
    bool& m_held;
    const bool m_was;
    std::vector<QPointer<QLineEdit>> m_boxes;
};

// The actions that fill the window's boxes anew from the unit or a file.
bool fillsTheBoxes(int code) {
    return code == ActionCodes::ReadFromSensor || code == ActionCodes::LoadSettings;
}

}  // namespace

SensorWindow::SensorWindow(QWidget* parent)
    : QMainWindow(parent), m_noAnswer(std::make_unique<NoAnswerIndicator>(this)) {}

SensorWindow::~SensorWindow() = default;

bool SensorWindow::PassesOver(const QString&) const {
    return false;
}

void SensorWindow::RunAction(int code) {
    const WriteCount before = WritesSent();
    const TypingHold typing(this, fillsTheBoxes(code), m_typingHeld);
    m_readChecked = false;
    std::optional<QString> refused;
    std::optional<UnitIdentity> refusedUnit;
    std::optional<WriteGate::EndLook> end;
    // The unit check talks to the unit: what is typed meanwhile waits for
    // the action's end, as what is typed during the action does.
    const bool ran = ControlsSnapshot::runAsAsked(
        this, [this] { return SameUnitAnswers(); },
        [this, code, &refused, &refusedUnit, &end] {
            WriteGate gate = UnitGate();
            RunActionMethod(code);
            refused = gate.refusal();
            refusedUnit = gate.look().unit;
            // An action that sent anything ends with a look at the unit: a
            // lock acknowledged after an event counts once the unit is read
            // to be the window's still, and a unit switched in with no break
            // in the line is named.
            {
                const QString status = std::exchange(StatusText, QString());
                end = gate.finish();
                StatusText = status;
            }
            // An action that failed before it wrote anything may have met
            // another unit in its reads, after the technician answered it:
            // that, not the failure, is what he needs to know.
            const bool failed =
                !StatusText.isEmpty() && StatusText != CancelText() && !PassesOver(StatusText);
            if (failed && !gate.checked() && !m_readChecked) {
                // The failure's text would stop the check's reads.
                const QString failure = std::exchange(StatusText, QString());
                const WriteGate::Look look = LookAtUnit(UnitCheckAttempts);
                if (look.found == WriteGate::Look::Found::Another) {
                    refused = look.refusal;
                    refusedUnit = look.unit;
                }
                StatusText = failure;
            }
        });
    // The refusal says what matters, unless the action's own text begins
    // with it.
    if (refused && !StatusText.startsWith(*refused)) StatusText = *refused;
    if (!ran || refused) ActionRefused(code);
    const WriteReach reach = ReachBetween(before, WritesSent());
    if (end) {
        // What the action said of itself, then what the look at its end
        // found; what the action sent reached the unit before that.
        const QString failure = StatusText == CancelText() ? QString() : StatusText;
        const QString reached = failure.isEmpty() ? QString() : ReachedText(code, reach);
        StatusText =
            EndLookText(FailedWriteText(failure, reached, UnlockedUnits::State::Locked), *end);
        return;
    }
    // Reads that stopped at another unit have said what of them was kept;
    // with nothing to say of what the action wrote before them, that stands.
    const bool readsSaid = m_readChecked && ReachedText(code, reach).isEmpty() &&
                           UnitLockState() == UnlockedUnits::State::Locked;
    if (ran && refused && !readsSaid)
        StatusText = RefusedPartWayText(StatusText, ReachedText(code, reach), UnitLockState(),
                                        m_openedOn, refusedUnit);
    else
        StatusText = FailedWriteText(StatusText, ReachedText(code, reach), UnitLockState());
    // A unit that refused the lock has just been told of: the window's next
    // step does not ask it again.
    if (UnitLockState() == UnlockedUnits::State::RefusesLock) m_askedRefusing = true;
}

QString SensorWindow::ReachedText(int code, WriteReach reach) const {
    // A calibration says itself what of it reached the unit.
    return code == ActionCodes::SendToSensor ? SettingsReachedText(reach) : QString();
}

WriteGate SensorWindow::UnitGate() {
    // The look the action began with stands for the gate's first while
    // nothing has happened since.
    std::optional<WriteGate::Seen> seen = m_lastSeen;
    if (seen && seen->look.found != WriteGate::Look::Found::Expected) seen.reset();
    // A window live when the step begins looks at its unit all through it,
    // also while a Read shows it simulated for the time of its transfer.
    const bool live = !isSimulated();
    return WriteGate(
        [this, live](int attempts) {
            return live
                       ? LookAtOpenedUnit(attempts)
                       : WriteGate::Look{WriteGate::Look::Found::Expected, QString(), std::nullopt};
        },
        UnitCheckAttempts, seen);
}

bool SensorWindow::WatchedPoll() {
    ScopedAnswerWatch watch(*m_noAnswer);
    const bool answered = Poll();
    if (answered) m_noAnswer->hide();
    return answered;
}

void SensorWindow::StopPoll() {
    StatusText = CancelText();
}

void SensorWindow::setUnitLine(std::unique_ptr<UnitLine> line) {
    m_line = std::move(line);
}

std::optional<UnitIdentity> SensorWindow::UnitShown() {
    return m_line ? m_line->shown() : std::nullopt;
}

std::optional<UnitIdentity> SensorWindow::UnitOnLine(bool partOnly) {
    return m_line ? m_line->onLine(partOnly, UnitCheckAttempts) : std::nullopt;
}

void SensorWindow::RememberUnit(bool simulated) {
    // The window object outlives its opens: nothing of an earlier one's
    // unit stays.
    m_openedOn = simulated ? std::nullopt : UnitShown();
    m_lastLook.reset();
    m_askedRefusing = false;
}

WriteGate::Look SensorWindow::LookAtUnit(int attempts) {
    if (isSimulated()) return {WriteGate::Look::Found::Expected, QString(), std::nullopt};
    return LookAtOpenedUnit(attempts);
}

WriteGate::Look SensorWindow::LookAtOpenedUnit(int attempts) {
    // A window that checks no unit lets everything through.
    if (!m_openedOn || !m_line) return {WriteGate::Look::Found::Expected, QString(), std::nullopt};
    const WriteGate::Look look = LookFor(m_line->onLine(false, attempts), *m_openedOn);
    m_lastSeen = WriteGate::Seen{look, LineEvents::countAtLastActivity()};
    return look;
}

std::optional<QString> SensorWindow::anotherUnitAnswers() {
    const WriteGate::Look look = LookAtUnit(UnitCheckAttempts);
    if (look.found != WriteGate::Look::Found::Another) return std::nullopt;
    return look.refusal;
}

bool SensorWindow::SameUnitAnswers() {
    const std::optional<QString> another = anotherUnitAnswers();
    if (another) StatusText = *another;
    return !another;
}

bool SensorWindow::PollFoundOwnUnit() {
    if (!m_openedOn) return true;
    std::optional<UnitIdentity> answering = UnitOnLine(true);
    if (!answering) return false;
    if (CanBe(*answering, *m_openedOn)) {
        m_noAnswer->showAnotherUnit(QString());
        return true;
    }
    // The line names the unit: its serial number is read once it is known
    // to be another one.
    if (!answering->serial) answering = UnitOnLine(false).value_or(*answering);
    m_noAnswer->showAnotherUnit(AnotherUnitLine(*answering));
    return false;
}

bool SensorWindow::ReadsMetAnotherUnit() {
    return WriteGate::refusalInForce().has_value();
}

bool SensorWindow::ReadCameFromOwnUnit(ReadFor action) {
    if (!m_openedOn || !m_line) return true;
    m_readChecked = true;
    if (ReadsMetAnotherUnit()) {
        // Every read that went out came from the window's unit (the gate
        // looked before each one after an event), but they stopped where
        // another unit answered: the read is not whole.
        const std::optional<UnitIdentity> other = WriteGate::refusedUnit();
        if (other) m_noAnswer->showAnotherUnit(AnotherUnitLine(*other));
        StatusText = ReadNotKeptText(action, *m_openedOn, other, *m_openedOn);
        return false;
    }
    const UnitIdentity read = m_line->inImages();
    // Reads in one unbroken run since the window's unit was last seen on the
    // line all came from it (common/LineEvents.h): no look is needed, unless
    // what they read names another unit.
    std::optional<UnitIdentity> atEnd;
    if (read.sameAs(*m_openedOn) && m_lastSeen &&
        m_lastSeen->look.found == WriteGate::Look::Found::Expected &&
        m_lastSeen->at == LineEvents::count()) {
        atEnd = m_lastSeen->look.unit;
    } else {
        // A text the action holds (the "Avbryt" of a window gone live
        // again) would stop the look's reads.
        const QString held = std::exchange(StatusText, QString());
        atEnd = UnitOnLine(false);
        if (StatusText == CancelText()) return false;
        StatusText = held;
    }
    if (atEnd)
        m_noAnswer->showAnotherUnit(CanBe(*atEnd, *m_openedOn) ? QString()
                                                               : AnotherUnitLine(*atEnd));
    if (read.sameAs(*m_openedOn) && atEnd && atEnd->sameAs(*m_openedOn)) return true;
    StatusText = ReadNotKeptText(action, read, atEnd, *m_openedOn);
    return false;
}

bool SensorWindow::AnotherUnitShown() const {
    return m_noAnswer->anotherUnitShown();
}

void SensorWindow::LockUnitLeftUnlocked(bool closing) {
    if (!m_openedOn || !m_line) return;
    // Nothing of it is the technician's business while the unit stays away.
    const QString status = std::exchange(StatusText, QString());
    const QString action = ActionText;
    const UnlockedUnits::Relock look = UnlockedUnits::relock(
        *m_openedOn, [this] { return m_line->onLine(false, UnitCheckAttempts); },
        [this] { return m_line->sendLock(); },
        m_askedRefusing ? UnlockedUnits::Asking::Once : UnlockedUnits::Asking::EvenRefusing);
    StatusText = status;
    ActionText = action;
    if (look == UnlockedUnits::Relock::NothingToLock) return;
    m_askedRefusing = true;
    m_lastLook = look;
    if (look == UnlockedUnits::Relock::Refused && !closing)
        Dialogs::current().messageBox(UnitRefusesLockText(), Dialogs::Buttons::Ok,
                                      Dialogs::Icon::None, UserSettings::applicationName());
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
        if (button) setCommandEnabled(button, !simulated);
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
    if (m_actionRunning) {
        // The wait window goes on telling what runs. A close waits for the
        // action's end, as the close box's does.
        if (code == ActionCodes::Close) RequestCloseSensorForm();
        return;
    }
    // A close asked for while another code waits (for a poll or a commit to
    // end) closes the window after that code has run.
    if (code == ActionCodes::Close && ActionCode != ActionCodes::None && ActionCode != code)
        return RequestCloseSensorForm();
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
    // What a key or a click asked for while the commit ran comes next.
    if (!m_commits.empty()) QTimer::singleShot(0, this, [this] { RunQueuedCommits(); });
    emit commitsEnded();
}

void SensorWindow::setActionRunning(bool running) {
    if (running == m_actionRunning) return;
    m_actionRunning = running;
    if (running)
        holdCommands();
    else
        releaseCommands();
}

void SensorWindow::HoldDuringActions(QWidget* control) {
    if (control) m_ownHeld.emplace_back(control);
}

void SensorWindow::holdCommands() {
    // A group disabled keeps its items disabled whatever the window sets
    // meanwhile, and gives each back the state the window gave it.
    if (auto* bar = qobject_cast<QMenuBar*>(menuWidget())) {
        QList<QAction*> items;
        collectHeld(bar->actions(), true, items);
        if (!m_heldItems) {
            m_heldItems = new QActionGroup(this);
            m_heldItems->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        }
        for (QAction* item : items)
            if (!item->actionGroup()) m_heldItems->addAction(item);
        m_heldItems->setEnabled(false);
    }
    std::vector<QWidget*> controls{btnReadFromSensor(), btnSendToSensor(), cbxSimulated()};
    for (const QPointer<QWidget>& own : m_ownHeld) controls.push_back(own);
    for (QWidget* control : controls) {
        // Each once: a second record would take the first one's disabling
        // for the window's.
        const bool held =
            std::any_of(m_heldControls.begin(), m_heldControls.end(),
                        [control](const HeldControl& h) { return h.control == control; });
        if (!control || held) continue;
        m_heldControls.push_back({control, !control->testAttribute(Qt::WA_ForceDisabled)});
        control->setEnabled(false);
    }
}

void SensorWindow::releaseCommands() {
    if (m_heldItems) m_heldItems->setEnabled(true);
    const std::vector<HeldControl> held = std::move(m_heldControls);
    m_heldControls.clear();
    for (const HeldControl& h : held)
        if (h.control) h.control->setEnabled(h.enabled);
}

void SensorWindow::setCommandEnabled(QWidget* control, bool enabled) {
    for (HeldControl& h : m_heldControls)
        if (h.control == control) {
            h.enabled = enabled;
            return;
        }
    control->setEnabled(enabled);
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
