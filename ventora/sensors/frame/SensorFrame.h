#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "ventora/app/SensorWindow.h"
#include "ventora/kit/ActionTable.h"
#include "ventora/kit/SettingRange.h"
#include "ventora/sensors/frame/ActionPolicy.h"

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace ventora {
class frmComSet;
namespace kit {
class EditingRule;
class LabelPickers;
}  // namespace kit
}  // namespace ventora

namespace ventora::sensors {

// What the four older sensor windows share: the dispatch of the posted codes
// through the window's policy row, the device actions (read, send, settings
// files, calibrations, TWA reset, the measurement poll), the posting
// handlers of the standard menu items and buttons, the simulated check box
// and the common part of SimMode, the editing convention of the text boxes,
// txbCHact and txbID, the label pickers, help, mComSet and Exit.
//
// The program's command loop (ventora/app/CommandLoop) runs the window: it
// calls RunAction for posted codes, Poll every 2 s while connected and
// Simulate while simulated (when SimulateDue). Code 14 and the close box go
// to the program's closing sequence without reaching RunAction.
//
// A window builds its controls with the usual objectNames (menu items as
// QAction children, buttons, cbxSimulated, txbCHact(i), txbID), then calls
// ConnectFrameControls once; the frame finds what it serves by name and
// leaves out what a window does not have.
//
// A window supplies FormUpdateInit, FormUpdate, FormRead, SimMode (calling
// SimModeCommon), Simulate, FormUpdateM, and RunOwnAction for codes of its
// own (frm6: 15 and 16).
class SensorFrame : public SensorWindow {
    Q_OBJECT

public:
    explicit SensorFrame(ActionPolicy policy, QWidget* parent = nullptr);
    ~SensorFrame() override;

    const ActionPolicy& policy() const { return m_policy; }
    // The policy's rows for the connected device (GetPlatform).
    const DeviceRows& deviceRows() const;

    // ---- What the window supplies besides SensorWindow's procedures ----
    // Shows the polled measurements; false when the window could not.
    virtual bool FormUpdateM() = 0;
    // Reads the channel value boxes into the RAM image (frm61's commit of a
    // channel box).
    virtual bool FormReadM() { return true; }
    // A code of the window's own (in the policy's codes, not a frame code).
    virtual void RunOwnAction(int /*code*/) {}
    // Hooks after a successful read and a successful send (frm6 hides its
    // change marker there).
    virtual void AfterSuccessfulRead() {}
    virtual void AfterSuccessfulSend() {}

    // ---- The command loop's side ----
    // The 2-second poll: a status text left from before is cleared and the
    // poll skipped; a failed ActionSensorReadM gives false with an empty
    // status (the loop shows the "No sensor detected" message), a cancel
    // gives true.
    bool Poll() override;
    // The first poll after the window is shown comes at once when the
    // policy says so, then every 2 s.
    int PollPeriodMs() const override;
    // Fast enough to look live, slow enough to cost next to nothing.
    int SimulatePeriodMs() const override { return 250; }

    // ---- The device actions (outcome in StatusText) ----
    bool ActionSensorRead();
    bool ActionSensorWrite();
    bool ActionSettingsLoad();
    // What a Load says when a value typed before it was refused.
    static constexpr const char* LoadedOverRefusalText =
        "The settings file was loaded. The refused value was not kept: the window shows what "
        "the file holds.";
    bool ActionSettingsSave();
    bool ActionCalTempZero();
    // Caltype 0 zero gas, 1 fresh air, 2 other gas (asks its concentration).
    bool ActionCalCO2Zero(int Caltype);
    bool ActionCalCO2span();
    bool ActionCalO2Zero();
    bool ActionCalO2Span();
    bool ActionTWAReset();
    // Reads the policy's poll addresses and, when they came from the
    // window's unit, shows them with FormUpdateM.
    virtual bool ActionSensorReadM();

    // ---- Posting ----
    // Connects a menu item or button to post a code.
    void ConnectPosting(QAction* item, int code, Posting how);
    void ConnectPosting(QAbstractButton* button, int code, Posting how);
    // Finds the standard controls by name and connects them: the menu items
    // of the actions, btnReadFromSensor / btnSendToSensor (per the policy),
    // mExit, mHelp, mComSet, cbxSimulated, txbCHact(i) and txbID.
    void ConnectFrameControls();

    // ---- Simulated mode ----
    // The part of SimMode every window has: the check box, the channel boxes'
    // text colour, the device menus and buttons, the caption; leaving
    // simulated mode sets StatusText to "Avbryt".
    void SimModeCommon(bool SimOn);
    // The channel value boxes txbCHact(0..n-1) that SimModeCommon colours.
    void setChannelBoxCount(int count) { m_channelBoxCount = count; }
    int channelBoxCount() const { return m_channelBoxCount; }
    QLineEdit* txbCHact(int index) const;

    // ---- Editing convention ----
    // White while focused with the text selected, Enter commits and keeps
    // the focus, leaving commits: panel colour, yellow text, then commit (by
    // default FormRead, then FormUpdate). guard, when given, must hold for
    // the box to react at all (the channel boxes: simulated mode).
    // enterReachesBox: Enter commits and then reaches the box like any key.
    void FollowEditingConvention(QLineEdit* box, std::function<void()> commit = {},
                                 std::function<bool()> guard = {}, bool enterReachesBox = false);
    // A setting box takes only what its cell holds through its conversion,
    // as range gives it at the commit (kit::EditingRule::keepInRange).
    void KeepInRange(QLineEdit* box, std::function<std::optional<kit::SettingRange>()> range);
    // The convention for a box whose Enter acts once: a second Enter before
    // the box is entered again does nothing.
    void FollowEditingConventionEnterOnce(QLineEdit* box, std::function<void()> commit);
    // The channel value box rules (convention only while simulated).
    void MakeChannelBox(QLineEdit* box);
    // The ID box: convention colours; a text that is no ID (a fraction, a
    // number outside 0 to 29, kit::NetworkIdRange) is refused, and an ID
    // shows as itself. Nothing more is committed.
    void MakeIdBox(QLineEdit* box);
    // The ID box's number: what ParseNumber makes of its text, as the
    // device holds it (NetworkId).
    static float TypedId(const QString& text);
    // A network ID as the device holds it: a whole number 0..29.
    static int NetworkId(double typed);
    // The ID cell a send writes back: the cell as held while the box still
    // shows what the cell gave it, else the typed ID. A device that was
    // never set up (an ID of 255) keeps its ID unless the technician types
    // one.
    static float IdCellToSend(const QString& boxText, float held, float typed);
    // FormRead then FormUpdate.
    void Commit();
    // Commit for a click on a control of the window's settings (a tick, an
    // option), as a step outside the command loop (RunOutsideLoop): at
    // once, or after the action, poll or commit that runs.
    void CommitOnClick(const QObject* source);
    // Holds a box's typed and not yet committed text against its range, as
    // its commit would (kit::EditingRule::acceptTyped); false when refused.
    // Every FormRead asks it first: a menu, a save, a send or the closing
    // copies the boxes into the images while one may still be edited.
    bool AcceptTypedEdits();
    // The colours a box shows, by state.
    static void ShowEditing(QLineEdit* box);
    static void ShowEdited(QLineEdit* box);
    // Whether any of the channel boxes is being edited (white background).
    bool ChannelBoxBeingEdited() const;

    // ---- Label pickers ----
    // A click on label makes it the picker target and opens menu through the
    // dialog interface; a chosen item is triggered, and its handler sets the
    // target's caption (MakePickerItem). beforeOpen runs before the popup
    // opens (windows that store pending edits first), afterChoice after it
    // returned (windows that commit there).
    // opens, when given, must hold for the click to open anything.
    void MakePicker(QLabel* label, QMenu* menu, std::function<void()> afterChoice = {},
                    std::function<void()> beforeOpen = {}, std::function<bool()> opens = {});
    // An item whose click sets the picker target's caption to caption (empty:
    // the item's own text).
    void MakePickerItem(QAction* item, const QString& caption = QString());
    QLabel* pickerTarget() const;
    // Opens a picker as its click does (tests and keyboard use).
    void OpenPicker(QLabel* label);

    // ---- Help, start-dialog switch, exit ----
    QString HelpFileName() const;  // AppPath + "help<platform>v<variant>.html"
    void mHelp_Click();
    void mComSet_Click();
    void mExit_Click();
    // How help pages are opened (tests record them instead).
    std::function<bool(const QString&)> openHelp;

    // The windows' colours.
    static QColor panelColour() { return {0x54, 0x6C, 0x8D}; }
    static QColor editingBackground() { return Qt::white; }
    static QColor editingText() { return Qt::black; }
    static QColor editedText() { return {255, 255, 0}; }
    static QColor liveChannelText() { return {0, 255, 0}; }
    static QColor simulatedChannelText() { return {255, 255, 0}; }
    static QString indexedName(const char* name, int index);

    // The wait window over this window: first line only, with or without
    // the progress bar.
    void ShowWait(const QString& text, bool progressBar = true);
    // Sets cbxSimulated; its change handler runs SimMode when the value changes.
    void setSimulatedChecked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;
    // Runs the code's action when the policy's codes hold it; else nothing.
    // A simulated window runs only the settings files: no device is spoken to.
    void RunActionMethod(int code) override;
    WriteCount WritesSent() override;
    // Send's settings, in RAM only until saved on a unit that saves when told.
    QString ReachedText(int code, WriteReach reach) const override;
    UnlockedUnits::State UnitLockState() override;

private:
    void fillActionTable();
    bool sendRanges(const DeviceRows& rows);
    bool askInput(const QString& prompt, QString& answer) const;
    // The refresh's procedures in order; false when one of them failed.
    bool runRefresh(const Refresh& refresh);
    void runGuarded(const std::function<void()>& action);

    ActionPolicy m_policy;
    int m_channelBoxCount = 4;
    kit::EditingRule* m_editing;
    kit::LabelPickers* m_pickers;
    kit::ActionTable m_actions;
    std::map<int, QAction*> m_postingItems;
    bool m_firstPoll = true;
};

}  // namespace ventora::sensors
