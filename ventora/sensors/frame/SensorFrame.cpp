#include "ventora/sensors/frame/SensorFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/ControlsSnapshot.h"
#include "ventora/app/ErrorText.h"
#include "ventora/app/LoadedNetworkId.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snsCal.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmSpanCalNote.h"
#include "ventora/kit/ActionTable.h"
#include "ventora/kit/EditingRule.h"
#include "ventora/kit/LabelPickers.h"

namespace ventora::sensors {

namespace {

constexpr uint8_t kTries = 100;
const QString kSetFilter = QStringLiteral("(*.Set)|*.Set");

void setTextColour(QWidget* w, const QColor& text) {
    QPalette p = w->palette();
    layout::setTextRole(p, QPalette::Text, text);
    w->setPalette(p);
}

// The menu items that post a code, with the "Please wait" rule of each; a
// window has one spelling of each item.
struct PostingItem {
    const char* name;
    int code;
    Posting how;
};
constexpr PostingItem kPostingItems[] = {
    {"mReadfromsensor", ActionCodes::ReadFromSensor, Posting::WithWait},
    {"mSendtosensor", ActionCodes::SendToSensor, Posting::WithWait},
    {"mLoadsettings", ActionCodes::LoadSettings, Posting::WithWait},
    {"mSavesettings", ActionCodes::SaveSettings, Posting::WithWait},
    {"mCalTemp", ActionCodes::CalTemperature, Posting::WithoutWait},
    {"CalTemp", ActionCodes::CalTemperature, Posting::WithoutWait},
    {"mCalCO2Zero", ActionCodes::CalCO2Zero, Posting::WithWait},
    {"mCalCO2zero", ActionCodes::CalCO2Zero, Posting::WithWait},
    {"mCalCO2Background", ActionCodes::CalCO2FreshAir, Posting::WithWait},
    {"mCalCO2Other", ActionCodes::CalCO2OtherGas, Posting::WithWait},
    {"mCalCO2span", ActionCodes::CalCO2Span, Posting::WithoutWait},
    {"mCalCO2Span", ActionCodes::CalCO2Span, Posting::WithoutWait},
    {"mCalO2zero", ActionCodes::CalO2Zero, Posting::WithoutWait},
    {"mCalO2span", ActionCodes::CalO2Span, Posting::WithoutWait},
    {"mTWAreset", ActionCodes::TWAReset, Posting::WithWait},
};

// Holds back what a poll or a read shows: nothing of the window is painted
// while it lives, and takeBack() gives every text box the text and colours
// it had before (the windows show their live values and alarm states in
// text boxes).
class ShownHeld {
public:
    explicit ShownHeld(QWidget& window) : m_window(window), m_painting(window.updatesEnabled()) {
        m_window.setUpdatesEnabled(false);
        for (QLineEdit* box : m_window.findChildren<QLineEdit*>())
            m_boxes.push_back({box, box->text(), box->palette()});
    }
    ~ShownHeld() { m_window.setUpdatesEnabled(m_painting); }
    ShownHeld(const ShownHeld&) = delete;
    ShownHeld& operator=(const ShownHeld&) = delete;

    void takeBack() {
        for (const Shown& shown : m_boxes) {
            if (!shown.box) continue;
            shown.box->setText(shown.text);
            shown.box->setPalette(shown.palette);
        }
    }

private:
    struct Shown {
        QPointer<QLineEdit> box;
        QString text;
        QPalette palette;
    };
    QWidget& m_window;
    const bool m_painting;
    std::vector<Shown> m_boxes;
};

}  // namespace

const DeviceRows& ActionPolicy::rowsFor(int platform) const {
    static const DeviceRows none;
    if (devices.empty()) return none;
    for (const DeviceRows& rows : devices)
        if (rows.platform == platform) return rows;
    for (const DeviceRows& rows : devices)
        if (rows.platform == 0) return rows;
    return devices.front();
}

SensorFrame::SensorFrame(ActionPolicy policy, QWidget* parent)
    : SensorWindow(parent),
      openHelp(&AppPaths::openDocument),
      m_policy(std::move(policy)),
      m_editing(new kit::EditingRule(this)),
      m_pickers(new kit::LabelPickers(this, m_editing)),
      m_actions(this) {
    setUnitLine(OwnProtocolLine());
    fillActionTable();
}

SensorFrame::~SensorFrame() {
    // The controls are deleted after the window's own parts: a focus change
    // while they go must not reach the handlers of the frame or the window.
    for (QObject* child : findChildren<QObject*>()) child->removeEventFilter(this);
    delete m_editing;
    delete m_pickers;
}

QString SensorFrame::indexedName(const char* name, int index) {
    return layout::indexed(name, index);
}

const DeviceRows& SensorFrame::deviceRows() const {
    if (m_policy.devices.size() <= 1) return m_policy.rowsFor(0);
    return m_policy.rowsFor(GetPlatform());
}

// ---- Command loop --------------------------------------------------------

void SensorFrame::runGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const VbError& e) {
        if (StatusText.isEmpty()) StatusText = ErrorText(e);
    }
}

void SensorFrame::fillActionTable() {
    namespace A = ActionCodes;
    const std::pair<int, std::function<void()>> methods[] = {
        {A::ReadFromSensor, [this] { ActionSensorRead(); }},
        {A::SendToSensor, [this] { ActionSensorWrite(); }},
        {A::LoadSettings, [this] { ActionSettingsLoad(); }},
        {A::SaveSettings, [this] { ActionSettingsSave(); }},
        {A::CalTemperature, [this] { ActionCalTempZero(); }},
        {A::CalCO2Zero, [this] { ActionCalCO2Zero(0); }},
        {A::CalCO2FreshAir, [this] { ActionCalCO2Zero(1); }},
        {A::CalCO2OtherGas, [this] { ActionCalCO2Zero(2); }},
        {A::CalCO2Span, [this] { ActionCalCO2span(); }},
        {A::CalO2Zero, [this] { ActionCalO2Zero(); }},
        {A::CalO2Span, [this] { ActionCalO2Span(); }},
        {A::TWAReset, [this] { ActionTWAReset(); }},
    };
    for (const int code : m_policy.codes) {
        std::function<void()> method = [this, code] { RunOwnAction(code); };
        for (const auto& [known, frameMethod] : methods)
            if (known == code) method = frameMethod;
        // A simulated window leaves the device alone: of its codes only the
        // settings files, which work on the images, run.
        const bool fileOnly = code == A::LoadSettings || code == A::SaveSettings;
        m_actions.add(
            code, [this, method] { runGuarded(method); },
            [this, fileOnly] { return fileOnly || !isSimulated(); });
    }
}

QString SensorFrame::ReachedText(int code, WriteReach reach) const {
    if (code != ActionCodes::SendToSensor) return SensorWindow::ReachedText(code, reach);
    // A unit that saves what it is sent only when told keeps it in RAM until
    // then (the rows are looked at without asking the unit its platform).
    const bool savedWhenTold =
        std::all_of(m_policy.devices.begin(), m_policy.devices.end(), [](const DeviceRows& rows) {
            return rows.commandAfterSend == CommandAfterSend::SaveToEeprom;
        });
    return SettingsReachedText(
        reach, savedWhenTold ? SettingsKept::InRamUntilSaved : SettingsKept::InEeprom);
}

void SensorFrame::RunActionMethod(int code) {
    m_actions.run(code);
}

WriteCount SensorFrame::WritesSent() {
    return WritesSoFar();
}

UnlockedUnits::State SensorFrame::UnitLockState() {
    return EEPROMUnlockState();
}

bool SensorFrame::Poll() {
    m_firstPoll = false;
    // A text left from before the poll fell due is dropped with this poll.
    if (!StatusText.isEmpty()) {
        StatusText.clear();
        return true;
    }
    bool ok = false;
    runGuarded([this, &ok] { ok = ActionSensorReadM(); });
    const bool cancelled = StatusText == CancelText();
    // The read's own failure text is not shown: the loop reports the missing
    // device instead.
    StatusText.clear();
    return ok || cancelled;
}

int SensorFrame::PollPeriodMs() const {
    return m_policy.firstPollAtOnce && m_firstPoll ? 0 : 2000;
}

void SensorFrame::showEvent(QShowEvent* event) {
    SensorWindow::showEvent(event);
    if (!event->spontaneous()) m_firstPoll = true;
}

// ---- Device actions ------------------------------------------------------

void SensorFrame::ShowWait(const QString& text, bool progressBar) {
    Common::ShowMessage(text, !progressBar, this, false, true, true);
}

void SensorFrame::setSimulatedChecked(bool checked) {
    if (QCheckBox* box = cbxSimulated())
        box->setChecked(checked);
    else if (checked)
        SimMode(true);
}

bool SensorFrame::askInput(const QString& prompt, QString& answer) const {
    const std::optional<QString> typed =
        Dialogs::current().inputBox(prompt, UserSettings::applicationName(), QString());
    answer = typed.value_or(QString());
    return !answer.isEmpty();
}

bool SensorFrame::runRefresh(const Refresh& refresh) {
    if (refresh.formUpdateInit && !FormUpdateInit()) return false;
    if (refresh.formUpdate && !FormUpdate()) return false;
    if (refresh.formUpdateM && !FormUpdateM()) return false;
    return true;
}

bool SensorFrame::ActionSensorRead() {
    ShowWait(QStringLiteral("Reading from sensor"));
    // What the window holds stays unless the whole read came from its unit.
    const ImagesSnapshot before;
    if (m_policy.readSimulated != ReadSimulated::No) setSimulatedChecked(true);
    // The window keeps the station it was opened for: a network device stays
    // addressed as that station.
    ClearImages(static_cast<uint8_t>(SensorBusID));
    // Reads that stopped at another unit keep nothing; the boxes are not
    // filled yet, and the window is live again as it was.
    const auto notKept = [this, &before] {
        before.restore();
        if (m_policy.readSimulated != ReadSimulated::No) setSimulatedChecked(false);
        ReadCameFromOwnUnit(ReadFor::Read);
        return false;
    };
    const DeviceRows* rows = &m_policy.rowsFor(0);
    if (m_policy.devices.size() > 1) {
        const uint8_t platform = GetPlatform();
        if (platform == 0) {
            if (ReadsMetAnotherUnit()) return notKept();
            // Nothing was read: a window filled from empty images would show
            // a device that is not there.
            if (StatusText.isEmpty()) StatusText = QStringLiteral("Can't read from sensor");
            return false;
        }
        rows = &m_policy.rowsFor(platform);
    }
    for (const AddressRange& r : rows->read) {
        if (!ReadSensorBlock(r.block, r.first, r.count, r.eeprom, false, kTries, true)) {
            if (ReadsMetAnotherUnit()) return notKept();
            if (StatusText.isEmpty()) StatusText = QStringLiteral("Can't read from sensor");
            return false;
        }
    }
    // The windows fill their boxes as they read what the images still lack:
    // the unit is looked at once all is read, and what was shown of a read
    // that met another unit is taken back.
    ShownHeld shown(*this);
    bool refreshed = true;
    switch (m_policy.readSimulated) {
        case ReadSimulated::UntilTransferEnds:
            setSimulatedChecked(false);
            refreshed = runRefresh(m_policy.readRefresh);
            break;
        case ReadSimulated::UntilFormUpdate:
            refreshed = runRefresh(m_policy.readRefresh);
            if (refreshed) setSimulatedChecked(false);
            break;
        case ReadSimulated::No:
            refreshed = runRefresh(m_policy.readRefresh);
            break;
    }
    if (!refreshed && !ReadsMetAnotherUnit()) return false;
    if (!ReadCameFromOwnUnit(ReadFor::Read)) {
        before.restore();
        // What the window shows besides its text boxes comes again from its
        // images, which hold all it showed: no live value is read.
        const QString notKept = std::exchange(StatusText, QString());
        Refresh again = m_policy.readRefresh;
        again.formUpdateM = false;
        runRefresh(again);
        shown.takeBack();
        StatusText = notKept;
        return false;
    }
    AfterSuccessfulRead();
    return true;
}

bool SensorFrame::sendRanges(const DeviceRows& rows) {
    const auto n = rows.send.size();
    const bool oneTransfer = rows.sendKeepsPortOpenBetweenRanges;
    bool unlockedOpen = false;  // an earlier call unlocked and left locking to a later one
    for (std::size_t i = 0; i < n; ++i) {
        const AddressRange& r = rows.send[i];
        const bool first = i == 0;
        const bool last = i + 1 == n;
        const bool keepOpen = oneTransfer && !last;
        const bool unlock = r.eeprom && (!oneTransfer || first);
        const bool lock = r.eeprom && (!oneTransfer || last);
        const bool save = last && rows.commandAfterSend != CommandAfterSend::None;
        const WriteCount before = WritesSoFar();
        if (WriteSensorBlock(r.block, r.first, r.count, r.eeprom, save, keepOpen, unlock, lock,
                             rows.sendAll)) {
            unlockedOpen = unlockedOpen || (unlock && !lock);
            if (lock) unlockedOpen = false;
            continue;
        }
        if (StatusText.isEmpty()) StatusText = QStringLiteral("Can't save to sensor");
        // The device must not be left writable after a broken send, unless
        // the range's own lock was what failed; the lock goes only to the
        // unit that took the unlock. Its own failure text is what the
        // technician needs to read.
        if (unlockedOpen && WritesSoFar().stoppedAtLock == before.stoppedAtLock) {
            const QString failure = StatusText;
            StatusText.clear();
            LockAfterFailedWrite();
            StatusText = failure;
        }
        frmCom::closeComm1();
        return false;
    }
    return true;
}

bool SensorFrame::ActionSensorWrite() {
    // A value still in its box (the menu leaves the focus there) is held to
    // its range as its commit would.
    if (!m_editing->acceptTyped()) return false;
    if (!FormRead()) return false;
    ShowWait(QStringLiteral("Sending to sensor"));
    if (!sendRanges(deviceRows())) return false;
    AfterSuccessfulSend();
    return true;
}

bool SensorFrame::ActionSettingsLoad() {
    const std::optional<QString> file = Dialogs::current().openFileName(QString(), kSetFilter);
    if (!file) return false;
    ShowWait(QStringLiteral("Loading settings"), false);
    if (file->isEmpty()) return false;
    // A value typed and refused here has been told already; the file is
    // loaded all the same, and the end says so, for the refusal said that
    // nothing was written.
    const bool typedTaken = !m_policy.formReadBeforeLoad || FormRead();
    if (!SettingsLoadKeepingNetworkId(*file, deviceRows().loadBlock, SensorBusID != SingleSensorID))
        return false;
    if (!runRefresh(m_policy.loadRefresh)) return false;
    if (!typedTaken) StatusText = QString::fromLatin1(LoadedOverRefusalText);
    return true;
}

bool SensorFrame::ActionSettingsSave() {
    // The file holds the settings as the window showed them when the save
    // was asked for: what the technician types or ticks while the unit is
    // read goes in after the save.
    const ControlsSnapshot asked(this);
    const std::optional<QString> file = Dialogs::current().saveFileName(QString(), kSetFilter);
    if (!file) return false;
    ShowWait(QStringLiteral("Saving settings"), false);
    // In simulated mode the image is what is saved: there is no device to
    // refresh it from.
    if (m_policy.readRamBeforeSave && !isSimulated()) {
        // A unit choice not yet sent stays, also when the read stops half
        // way: the window's values are read back in it, and the file must
        // name the unit they are in.
        std::vector<std::pair<int, float>> kept;
        for (const int cell : m_policy.ramCellsKeptOverSaveRead)
            if (RAMValid[static_cast<size_t>(cell)])
                kept.emplace_back(cell, RAMImage[static_cast<size_t>(cell)]);
        const ImagesSnapshot before;
        const bool read = ReadSensorBlock(8, 0, 0, false, false, kTries, true);
        for (const auto& [cell, value] : kept) RAMImage[static_cast<size_t>(cell)] = value;
        if (!read && !ReadsMetAnotherUnit()) return false;
        if (!ReadCameFromOwnUnit(ReadFor::Save)) {
            before.restore();
            return false;
        }
    }
    if (m_policy.yieldBeforeSave) QCoreApplication::processEvents();
    {
        const ControlsSnapshot::Shown shown(asked);
        if (!FormRead()) return false;
    }
    if (file->isEmpty()) return false;
    const int32_t mask = m_policy.saveMaskBlock ? m_policy.saveMaskBlock() : 0;
    if (mask < 0) {
        StatusText = QStringLiteral("Cant save settings from this sensor");
        return false;
    }
    if (mask > 0) BuildBlockMask(mask);
    for (const FileBlock& block : m_policy.saveBlocks) {
        uint8_t type = block.type;
        QString name = *file;
        if (!SettingsSave(type, name, m_policy.fileKind, block.mask)) return false;
    }
    return true;
}

bool SensorFrame::ActionCalTempZero() {
    QString answer;
    if (!askInput(QStringLiteral("Please enter correct temperature"), answer)) return false;
    if (!CalAnswerFits(CalAnswer::Temperature, answer, m_policy.temperatureChannel)) return false;
    ShowWait(m_policy.temperatureWaitText);
    return CalTempZero(Common::ParseNumber(answer), m_policy.temperatureChannel, false);
}

bool SensorFrame::ActionCalCO2Zero(int Caltype) {
    QString answer;
    if (Caltype == 2) {
        if (!askInput(QStringLiteral("Please enter CO2 concentration"), answer)) return false;
        if (!CalAnswerFits(CalAnswer::CO2Concentration, answer, DefaultChannel)) return false;
    }
    ShowWait(QStringLiteral("Calibrating CO2 zero point"));
    return CalCO2Zero(DefaultChannel, false, Caltype, answer);
}

bool SensorFrame::ActionCalCO2span() {
    if (!frmSpanCalNote::ShowAndWait(this) || !StatusText.isEmpty()) return false;
    QString answer;
    if (!askInput(QStringLiteral("Please enter span gas concentration"), answer)) return false;
    const DeviceRows& rows = deviceRows();
    if (!CalAnswerFits(CalAnswer::SpanGas, answer, rows.spanOnPlatform7 ? 5 : rows.spanChannel))
        return false;
    ShowWait(QStringLiteral("Calibrating CO2 span"));
    if (rows.spanOnPlatform7) return CalCO2SpanP7(TextToValue(answer, 5));
    const float raw = TextToValue(answer, rows.spanChannel);
    return CalCO2Span(rows.spanChannel, NumberText(raw), false);
}

bool SensorFrame::ActionCalO2Zero() {
    ShowWait(QStringLiteral("Calibrating O2"));
    return CalO2Zero();
}

bool SensorFrame::ActionCalO2Span() {
    QString answer;
    if (!askInput(QStringLiteral("Enter correct O2 reading"), answer)) return false;
    if (!CalAnswerFits(CalAnswer::O2Reading, answer, 6)) return false;
    const float value = TextToValue(answer, 6);
    ShowWait(QStringLiteral("Calibrating O2 span"));
    return CalO2Span(value);
}

bool SensorFrame::ActionTWAReset() {
    switch (m_policy.twa) {
        case TwaRule::Never:
            return false;
        case TwaRule::Platform5Config231:
            if (GetPlatform() != 5 || ConfigByte() != 231) return false;
            break;
        case TwaRule::Always:
            break;
    }
    ShowWait(QStringLiteral("TWA reset"));
    return SensorCommand(5, false);
}

bool SensorFrame::ActionSensorReadM() {
    const DeviceRows& rows = deviceRows();
    const auto n = rows.poll.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AddressRange& r = rows.poll[i];
        const bool keepOpen = rows.pollKeepsPortOpen || i + 1 < n;
        if (!ReadSensorBlock(r.block, r.first, r.count, r.eeprom, keepOpen, kTries, true))
            return false;
    }
    // Some windows read as they show (frm6 all it shows): what the poll read
    // goes on screen once the part byte, read last, says whose it is.
    ShownHeld held(*this);
    const bool shown = FormUpdateM();
    if (!PollFoundOwnUnit()) held.takeBack();
    return shown;
}

// ---- Posting -------------------------------------------------------------

void SensorFrame::ConnectPosting(QAction* item, int code, Posting how) {
    if (!item) return;
    m_postingItems[code] = item;
    connect(item, &QAction::triggered, this,
            [this, code, how] { PostAction(code, how != Posting::WithoutWait); });
}

void SensorFrame::ConnectPosting(QAbstractButton* button, int code, Posting how) {
    if (!button) return;
    connect(button, &QAbstractButton::clicked, this, [this, code, how] {
        switch (how) {
            case Posting::WithWait:
                PostAction(code, true);
                break;
            case Posting::WithoutWait:
                PostAction(code);
                break;
            case Posting::ViaMenuItem: {
                ShowWait(PleaseWaitText());
                const auto item = m_postingItems.find(code);
                if (item != m_postingItems.end() && item->second)
                    item->second->trigger();
                else
                    PostAction(code);
                break;
            }
        }
    });
}

void SensorFrame::ConnectFrameControls() {
    for (const PostingItem& p : kPostingItems)
        ConnectPosting(findChild<QAction*>(QLatin1String(p.name)), p.code, p.how);
    ConnectPosting(btnReadFromSensor(), ActionCodes::ReadFromSensor, m_policy.readSendButtons);
    ConnectPosting(btnSendToSensor(), ActionCodes::SendToSensor, m_policy.readSendButtons);
    if (QAction* exit = findChild<QAction*>(QStringLiteral("mExit")))
        connect(exit, &QAction::triggered, this, &SensorFrame::mExit_Click);
    if (QAction* help = findChild<QAction*>(QStringLiteral("mHelp")))
        connect(help, &QAction::triggered, this, &SensorFrame::mHelp_Click);
    if (QAction* comSet = mComSet()) {
        connect(comSet, &QAction::triggered, this, [this, comSet] {
            // Qt has ticked or cleared a checkable item already; the switch
            // decides from the mark the technician clicked on.
            if (comSet->isCheckable()) comSet->setChecked(!comSet->isChecked());
            mComSet_Click();
        });
    }
    if (QCheckBox* box = cbxSimulated()) {
        box->setText(m_policy.simulatedCaption);
        connect(box, &QCheckBox::toggled, this, [this](bool on) { SimMode(on); });
    }
    for (int i = 0; i < m_channelBoxCount; ++i)
        if (QLineEdit* box = txbCHact(i)) MakeChannelBox(box);
    if (auto* id = findChild<QLineEdit*>(QStringLiteral("txbID"))) MakeIdBox(id);
}

// ---- Simulated mode ------------------------------------------------------

QLineEdit* SensorFrame::txbCHact(int index) const {
    return findChild<QLineEdit*>(indexedName("txbCHact", index));
}

void SensorFrame::SimModeCommon(bool SimOn) {
    if (QCheckBox* box = cbxSimulated()) {
        // The box's change handler calls SimMode; it is already running.
        const QSignalBlocker quiet(box);
        box->setChecked(SimOn);
    }
    if (!SimOn) StatusText = CancelText();
    for (int i = 0; i < m_channelBoxCount; ++i)
        if (QLineEdit* box = txbCHact(i))
            setTextColour(box, SimOn ? simulatedChannelText() : liveChannelText());
    ShowModeCommands(SimOn);
    // Only the windows with a TWA switch its item with the mode.
    if (m_policy.twa != TwaRule::Never)
        if (QAction* item = findChild<QAction*>(QStringLiteral("mTWAreset")))
            item->setEnabled(!SimOn);
}

// ---- Editing convention --------------------------------------------------

void SensorFrame::ShowEditing(QLineEdit* box) {
    kit::EditingRule::showEditing(box);
}

void SensorFrame::ShowEdited(QLineEdit* box) {
    kit::EditingRule::showResting(box);
}

bool SensorFrame::ChannelBoxBeingEdited() const {
    for (int i = 0; i < m_channelBoxCount; ++i)
        if (QLineEdit* box = txbCHact(i))
            if (kit::EditingRule::isEditing(box)) return true;
    return false;
}

void SensorFrame::Commit() {
    FormRead();
    FormUpdate();
}

void SensorFrame::CommitOnClick(const QObject* source) {
    RunOutsideLoop(source, [this] { Commit(); });
}

bool SensorFrame::AcceptTypedEdits() {
    return m_editing->acceptTyped();
}

void SensorFrame::FollowEditingConvention(QLineEdit* box, std::function<void()> commit,
                                          std::function<bool()> guard, bool enterReachesBox) {
    if (!box) return;
    if (!commit) commit = [this] { Commit(); };
    kit::EditingRule::Box rule;
    rule.commit = [this, commit] { runGuarded(commit); };
    rule.takesEdits = std::move(guard);
    rule.enterReachesBox = enterReachesBox;
    m_editing->follow(box, std::move(rule));
}

void SensorFrame::KeepInRange(QLineEdit* box,
                              std::function<std::optional<kit::SettingRange>()> range) {
    m_editing->keepInRange(box, std::move(range));
}

void SensorFrame::FollowEditingConventionEnterOnce(QLineEdit* box, std::function<void()> commit) {
    if (!box) return;
    kit::EditingRule::Box rule;
    rule.commit = [this, commit = std::move(commit)] { runGuarded(commit); };
    rule.enterOnceUntilEntered = true;
    m_editing->follow(box, std::move(rule));
}

void SensorFrame::MakeChannelBox(QLineEdit* box) {
    if (!box) return;
    // The boxes sit on the panel; only editing turns them white.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, panelColour());
    box->setPalette(p);
    std::function<void()> commit;
    if (m_policy.channelCommitIncludesMeasurements) {
        commit = [this] {
            FormRead();
            FormUpdate();
            FormReadM();
            FormUpdateM();
        };
    }
    FollowEditingConvention(box, commit, [this] { return isSimulated(); });
}

void SensorFrame::MakeIdBox(QLineEdit* box) {
    if (!box) return;
    kit::EditingRule::Box rule;
    rule.commit = [box] { box->setText(NumberText(TypedId(box->text()))); };
    m_editing->follow(box, std::move(rule));
    // The older sensors speak VoBus only.
    KeepInRange(box, [] { return std::optional(kit::NetworkIdRange(NetworkIds::lowest(false))); });
}

float SensorFrame::TypedId(const QString& text) {
    return static_cast<float>(NetworkId(Common::ParseNumber(text)));
}

int SensorFrame::NetworkId(double typed) {
    // The box refuses every text that is no ID; this only keeps a value
    // that never passed it (an image's) a byte the unit can hold.
    if (!(typed >= 0.0)) typed = 0.0;
    return vb::CLng(std::min(typed, static_cast<double>(NetworkIds::Highest)));
}

float SensorFrame::IdCellToSend(const QString& boxText, float held, float typed) {
    return boxText == NumberText(held) ? held : typed;
}

// ---- Label pickers -------------------------------------------------------

void SensorFrame::MakePicker(QLabel* label, QMenu* menu, std::function<void()> afterChoice,
                             std::function<void()> beforeOpen, std::function<bool()> opens) {
    kit::LabelPickers::Picker picker;
    picker.menu = menu;
    picker.opens = std::move(opens);
    if (beforeOpen)
        picker.beforeOpen = [this, beforeOpen] {
            runGuarded(beforeOpen);
            return true;
        };
    if (afterChoice) picker.afterChoice = [this, afterChoice] { runGuarded(afterChoice); };
    m_pickers->add(label, std::move(picker));
}

void SensorFrame::MakePickerItem(QAction* item, const QString& caption) {
    m_pickers->captionItem(item, caption);
}

QLabel* SensorFrame::pickerTarget() const {
    return m_pickers->target();
}

void SensorFrame::OpenPicker(QLabel* label) {
    m_pickers->open(label);
}

// ---- Help, start-dialog switch, exit -------------------------------------

QString SensorFrame::HelpFileName() const {
    return HelpPagePath(QStringLiteral("help%1v%2.html")
                            .arg(GetPlatform())
                            .arg(QString::number(static_cast<double>(GetVariant()), 'g', 7)));
}

void SensorFrame::mHelp_Click() {
    QString file;
    runGuarded([this, &file] { file = HelpFileName(); });
    if (openHelp) openHelp(file);
}

void SensorFrame::mComSet_Click() {
    QAction* item = mComSet();
    if (!item) return;
    item->setCheckable(true);
    const bool showDialog = !item->isChecked();
    item->setChecked(showDialog);
    SaveStartDialogSwitch(showDialog, m_policy.comSetStore);
}

void SensorFrame::mExit_Click() {
    // A running action goes on to its end with its own wait text, and the
    // window closes after it, as with the close box.
    if (ActionRunning()) return RequestCloseSensorForm();
    ShowWait(QStringLiteral("Please wait"));
    StatusText = CancelText();
    if (m_policy.exit == ExitRule::PostsClose)
        PostAction(ActionCodes::Close);
    else
        RequestCloseSensorForm();
}

}  // namespace ventora::sensors
