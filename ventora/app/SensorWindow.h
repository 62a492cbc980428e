#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/Relock.h"
#include "common/UnlockedUnits.h"
#include "common/WriteGate.h"
#include "ventora/app/UnitLine.h"
#include "ventora/engine/UnitIdentity.h"
#include "ventora/engine/WriteOutcome.h"

class QAbstractButton;
class QAction;
class QActionGroup;
class QCheckBox;
class QLineEdit;

namespace ventora {

class NoAnswerIndicator;
class frmComSet;

// What the start-up sequence and the command loop need of a device window.
// A window derives from this class, builds its controls under the names below
// (menu items as QAction children, buttons as QAbstractButton children) and
// is entered in the window table (ProgramWindows.cpp) with one line.
//
// Start-up calls FormUpdateInit, FormUpdate and SimMode, then shows the
// window; closing it calls FormRead. The command loop calls RunAction for
// every code posted with PostAction (which runs the window's
// RunActionMethod), Poll every PollPeriodMs while the window is live and
// Simulate every SimulatePeriodMs while it is simulated.
class SensorWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit SensorWindow(QWidget* parent = nullptr);
    ~SensorWindow() override;

    // Prepares the window for the identified device; false (with a reason in
    // StatusText, when there is one) abandons the start.
    virtual bool FormUpdateInit() = 0;
    // Fills the controls from the device data; false abandons the start.
    virtual bool FormUpdate() = 0;
    // Switches between live and simulated mode.
    virtual void SimMode(bool SimOn) = 0;
    // Copies the controls back into the device data before "last.set" is saved.
    virtual bool FormRead() = 0;

    // Runs the action of a posted code (RunActionMethod); codes the window
    // has no action for do nothing. Outcome in StatusText. Code 14 never
    // reaches it: the command loop closes the window itself.
    //
    // The unit on the line is checked first (SameUnitAnswers), and again
    // (WriteGate) before the action's first write or command when anything
    // that can move a cable happened since, before the first write or
    // command after each such event, once at the end of an action that sent
    // anything, and after an action that failed before it wrote anything: a
    // unit that is not the window's gets nothing and the action says so
    // (ActionRefused follows). A failed write's message then says what of it
    // reached the unit and whether the unit was left unlocked (ReachedText,
    // UnitLeftUnlocked). What the technician types while the unit is checked
    // waits for the action's end (ControlsSnapshot::runAsAsked), and while a
    // Read or a settings file fills the boxes anew they take no typing: what
    // would be typed there could only vanish under the unit's or the file's
    // values.
    void RunAction(int code);
    // Reads the live measurements; false when the device did not answer.
    // Between its reads and what it shows, the window's Poll asks
    // PollFoundOwnUnit.
    virtual bool Poll() { return true; }
    // Poll as the command loop runs it: from the first attempt of the poll
    // that gets no accepted reply until the next accepted one, the window
    // shows that the device is not answering (lblNotAnswering).
    bool WatchedPoll();
    // Takes the indication down: the command loop, once a poll and what
    // follows from it are over.
    void EndNotAnswering();
    bool NotAnsweringShown() const;
    // A close was asked for while a poll waits on the unit: the poll ends
    // at its next attempt, and the command loop reports nothing of it. The
    // program's own protocol stops at a status text; the central units also
    // cancel their connection object's transfer.
    virtual void StopPoll();
    // One step of the simulated measurements.
    virtual void Simulate() {}
    // Sends the window's unit the lock, and nothing else, when a write left
    // it unlocked (common/UnlockedUnits.h): the part byte and serial number
    // of the unit that answers are read first, and the lock goes only to the
    // unit the window was opened on, in a few attempts. The command loop asks
    // for it before each of its steps, live or simulated, and the closing
    // once more; a unit that answers again is locked whatever mode the
    // window fell to. A window that knows no unit (opened simulated) sends
    // nothing. A unit that refuses the lock is told of at once (the closing
    // tells of it itself), and asked again only by the next window opened
    // on it.
    void LockUnitLeftUnlocked(bool closing = false);
    // What the last look for the window's unit found (the closing's message).
    std::optional<UnlockedUnits::Relock> LastLockLook() const { return m_lastLook; }
    std::optional<UnitIdentity> UnitOpenedOn() const { return m_openedOn; }
    // Whether this simulation tick runs Simulate at all (a window can hold
    // it back, for example while a value is being typed).
    virtual bool SimulateDue() const { return true; }
    virtual int PollPeriodMs() const { return 2000; }
    virtual int SimulatePeriodMs() const { return 1000; }
    // Status texts that are not shown after an action besides "Avbryt" (the
    // central units add the libraries' "Cancel was selected").
    virtual bool PassesOver(const QString& status) const;
    // Runs after every action and its message (the central units close their
    // connection object's port and clear CancelFlag here).
    virtual void AfterAction() {}
    // Asked before the closing sequence as the command loop's action: it may
    // ask the technician, and run one of the window's own actions through
    // RunAction first (which then counts as part of it: AfterAction follows,
    // and the loop is itself again however it ends). False keeps the window
    // open, with the reason in StatusText when there is one.
    virtual bool ReadyToClose() { return true; }

    // ---- The unit the window was opened on ----
    // The start-up sequence names the unit a live window was opened on (what
    // identifies it, as the window shows it), at every open. A window opened
    // simulated knows no unit, checks none and sends nothing to the port,
    // whatever unit an earlier open of the same window was on.
    void RememberUnit(bool simulated = false);
    // Before an action that talks to the unit: true when the unit answering
    // is the one the window was opened on, or when the window is simulated,
    // knows no unit or nothing answered (the action then meets the silence
    // itself); else false with AnotherUnitText in StatusText.
    bool SameUnitAnswers();
    // Whether the line at the window's foot says that another unit answers.
    bool AnotherUnitShown() const;
    // The write gate (common/WriteGate.h) of a step that may write to the
    // unit: an action, or a step outside the command loop such as a dialog
    // the window opens. The unit on the line is looked at as the gate says
    // (LookAtUnit), and at each WriteGate::newStep.
    WriteGate UnitGate();
    // Reads who answers on the window's line, each read giving up after
    // `attempts` attempts, and judges it against the unit the window was
    // opened on (LookFor). A window that checks no unit, or shows itself
    // simulated, finds its own.
    WriteGate::Look LookAtUnit(int attempts);
    // How many attempts each read of those checks gives a unit that does
    // not answer before the action or the poll goes on without it.
    static constexpr int UnitCheckAttempts = 3;

    // The controls the start-up sequence sets; null when a window has none.
    QCheckBox* cbxSimulated() const;
    QAction* mReadfromsensor() const;
    QAction* mSendtosensor() const;
    QAction* mCalibrate() const;
    QAction* mComSet() const;
    QAbstractButton* btnReadFromSensor() const;
    QAbstractButton* btnSendToSensor() const;

    // The window is live when cbxSimulated is missing or not ticked.
    bool isSimulated() const;

    // The caption, the enabled state of the read, send and calibrate commands,
    // cbxSimulated's visibility and SimMode for a start in that mode; mComSet
    // ticked unless the start dialog is switched off.
    void ApplyStartMode(bool simulated, bool startDialogSwitchedOff);
    // The program title, with " Simulated mode" after it when simulated.
    static QString CaptionFor(bool simulated);
    // What every window shows of its mode: the read, send and calibrate
    // commands and buttons enabled only when live, and the caption.
    void ShowModeCommands(bool simulated);

    // The start dialog the window takes its port, ID and mode from, and whose
    // cbxDontShow mComSet sets: the one given, else the program's own among
    // the top-level windows.
    void setStartDialog(frmComSet* dialog) { m_startDialog = dialog; }
    frmComSet* startDialog() const;
    // The start-dialog switch (mComSet) set to showDialog: the start dialog's
    // cbxDontShow the other way, and Start/Dont stored ("0" or "1") in the
    // settings of application (empty: the program's own, which the start
    // dialog reads).
    void SaveStartDialogSwitch(bool showDialog, const QString& application = QString());

    // Posts an action code for the command loop: the one way menus, buttons
    // and boxes start actions, with the wait window "Please wait" over the
    // window first when pleaseWait. While an action runs the wait window
    // keeps the action's text: code 14 (Exit, Close) closes the window once
    // the action has ended, as the close box does, and any other code is
    // lost (its commands are held, see setActionRunning). A code a commit
    // posts while another code waits is lost too.
    void PostAction(int code, bool pleaseWait = false);
    static QString PleaseWaitText() { return QStringLiteral("Please wait"); }
    // Runs the closing sequence without going through ActionCode: at once,
    // or right after the running action when one runs.
    void RequestCloseSensorForm();

    // ---- Commits of edited boxes ----
    // What a box's edit does to the window's data (and, for some windows,
    // the device's image) must not run inside the focus or mouse event that
    // ended the edit: a transfer there lets events run, and the press that
    // moved the focus would reach its button after its own release, so the
    // click would be lost. A commit asked for from such an event is queued
    // here; it runs as soon as the event is over, or first thing when the
    // command loop starts an action or a poll, and never inside one.
    // source names the box: a newer commit of the same box replaces its
    // queued one.
    void QueueCommit(const QObject* source, std::function<void()> commit);
    // Runs a commit now, marked as running like a queued one.
    void CommitNow(const std::function<void()>& commit);
    // Runs the queued commits, oldest first; false when they cannot run now
    // (one is running, or the command loop is inside an action or a poll).
    bool RunQueuedCommits();
    bool CommitQueued() const { return !m_commits.empty(); }
    // Runs step as a commit: at once when the command loop is between its
    // actions and polls and no commit runs, else queued until they are over.
    // For what exchanges with the device outside the loop (a dialog that
    // reads and writes while it is open), and for whatever a key or a click
    // starts that commits, opens a message, a menu or a dialog (Enter in a
    // box, a label picker, a tick): a transfer that lets events run must
    // never have another one start in the middle of it, nor a modal window
    // hold it half done, and the loop starts no poll while the step runs.
    void RunOutsideLoop(const QObject* source, std::function<void()> step);
    bool CommitRunning() const { return m_committing; }
    // The command loop marks its actions and polls: no commit starts inside
    // them; it runs the queued ones once they are over.
    void setLoopBusy(bool busy) { m_loopBusy = busy; }
    bool loopBusy() const { return m_loopBusy; }

    // ---- Commands during an action ----
    // The command loop marks its actions (posted codes and the closing
    // question). While one runs the window's commands are held: every item
    // of its menu bar but Exit and Help, the read and send buttons,
    // cbxSimulated and the controls given to HoldDuringActions show as
    // unavailable and take no click. When the action ends each is as the
    // window left it meanwhile (ShowModeCommands and the windows' own
    // enabling keep working under the hold).
    void setActionRunning(bool running);
    bool ActionRunning() const { return m_actionRunning; }
    // While a Read or a settings file fills the text boxes anew, they are
    // read-only: what would be typed there could only vanish.
    bool TypingHeld() const { return m_typingHeld; }
    // Holds a control of the window's own during actions, as the read and
    // send buttons are held; one the window itself does not enable or
    // disable while an action runs (it gets back the state it had before).
    void HoldDuringActions(QWidget* control);

signals:
    void actionPosted();
    void closeSensorFormRequested();
    // The running commits have ended (a code posted meanwhile may now run).
    void commitsEnded();

protected:
    // The window's method for a posted code (RunAction runs it).
    virtual void RunActionMethod(int code) = 0;
    // The write frames sent to the window's unit so far.
    virtual WriteCount WritesSent() { return {}; }
    // What a failed action of this code says of the writes that reached the
    // unit: Send's the settings that reached it, a window's calibrations
    // what they say themselves.
    virtual QString ReachedText(int code, WriteReach reach) const;
    // What a failed write left of the window's unit's EEPROM.
    virtual UnlockedUnits::State UnitLockState() { return UnlockedUnits::State::Locked; }
    // The action of the code was refused before anything of it reached the
    // unit, because another unit answers: what the window showed as going
    // to the unit with it shows again what the unit holds.
    virtual void ActionRefused(int /*code*/) {}

    // The poll's reads are over: the unit is checked by its part byte, read
    // last, so that no value read from a unit swapped in before or during
    // the reads is shown. False, with the line at the window's foot naming
    // the other unit, when another unit answers: the poll then shows nothing
    // of what it read, as when the part byte goes unanswered (whose values
    // they are cannot be told). True at once when the window checks no unit.
    bool PollFoundOwnUnit();
    // The reads of a Read, a Save or a Load's read-back are over, before
    // anything of them is shown, saved or taken, or they stopped because
    // another unit answered a look of the write gate before one of them
    // (ReadsMetAnotherUnit): whether they came from the window's unit alone,
    // whole. What they read of the unit's identity (its part byte and serial
    // cells in the images, without asking the unit) must be the unit the
    // window was opened on, and so must the unit that answers now (read
    // once: part byte and serial number), unless nothing that can move a
    // cable happened since the window last saw its unit (common/LineEvents.h):
    // reads in one answered run came from it. A serial number not read never
    // matches. When either is not, or the reads stopped at another unit,
    // false with ReadNotKeptText in StatusText, the line at the window's foot
    // naming another unit that answers as a poll's does: the window then
    // keeps nothing of the reads (its images go back to what they held
    // before them, its boxes show what they showed), a Save writes no file.
    // A cancel during the look gives false and keeps its "Avbryt". True at
    // once, reading nothing, when the window checks no unit.
    bool ReadCameFromOwnUnit(ReadFor action);
    // Whether the write gate of the step refused its exchanges, reads among
    // them, because another unit answered a look (common/WriteGate.h).
    static bool ReadsMetAnotherUnit();

    // How the window reaches its unit; a window without one has no unit.
    void setUnitLine(std::unique_ptr<UnitLine> line);
    // What identifies the unit the window shows, from what it has read; none
    // for a window that has no unit.
    std::optional<UnitIdentity> UnitShown();
    // Reads what identifies the unit answering now, in a few short reads that
    // change nothing the window holds: with partOnly its part byte (and what
    // comes with it in the same read) only. None when it did not answer.
    std::optional<UnitIdentity> UnitOnLine(bool partOnly);

    // The close box runs the closing sequence (RequestCloseSensorForm).
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // LookAtUnit for a window opened live, whatever it shows now.
    WriteGate::Look LookAtOpenedUnit(int attempts);
    struct QueuedCommit {
        const QObject* source;
        std::function<void()> commit;
    };
    class CommitScope;
    void endCommits();
    void holdCommands();
    void releaseCommands();
    // Enables or disables a command button; while it is held, only what it
    // is to be once the action is over.
    void setCommandEnabled(QWidget* control, bool enabled);

    struct HeldControl {
        QPointer<QWidget> control;
        bool enabled;
    };
    // What the checks say when another unit answers than the window's own;
    // none when it is the window's, or nothing answers, or nothing is
    // checked.
    std::optional<QString> anotherUnitAnswers();

    frmComSet* m_startDialog = nullptr;
    std::deque<QueuedCommit> m_commits;
    bool m_committing = false;
    bool m_loopBusy = false;
    bool m_actionRunning = false;
    bool m_typingHeld = false;
    QActionGroup* m_heldItems = nullptr;
    std::vector<QPointer<QWidget>> m_ownHeld;
    std::vector<HeldControl> m_heldControls;
    std::unique_ptr<NoAnswerIndicator> m_noAnswer;
    std::optional<UnitIdentity> m_openedOn;
    std::unique_ptr<UnitLine> m_line;
    std::optional<UnlockedUnits::Relock> m_lastLook;
    // The window's last look at the unit on its line, and when.
    std::optional<WriteGate::Seen> m_lastSeen;
    // The action looked at the unit on the line at the end of its reads
    // (ReadCameFromOwnUnit): what it found stands for the look after a
    // failure.
    bool m_readChecked = false;
    // The unit was asked for the lock once even if it refused it before.
    bool m_askedRefusing = false;
};

}  // namespace ventora
