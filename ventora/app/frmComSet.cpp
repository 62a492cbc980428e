/*
 * Builds the "Communication setup" start dialog by hand, placing each control in twips turned into
 * pixels, and wires its controls to slots. Construction reads the "Start" section into the
 * controls. Start checks a network bus ID, saves the section including the protocol, hides the
 * dialog and emits started. Exit, the close box and Escape (through reject) all end in closeEvent,
 * which saves without the protocol and emits exitRequested. Every save reports a pending
 * unreadable file and, once, a store that could not be written. SendingHold locks the buttons
 * during a file send and puts off any close asked for meanwhile until it ends.
 */
#include "ventora/app/frmComSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/NetworkId.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/AppPaths.h"
#include "platform/ComPortTable.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/SendFile.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/ProgramState.h"

namespace ventora {

namespace {

using layout::px;

// The two tops of "Simulated mode": 930 twips (62 px) normally, and 1080 twips (72 px) while the
// ID box shows.
constexpr int kStartModeTopDefault = 930;
constexpr int kStartModeTopWithId = 1080;

// Written as "True"/"False" because loadSettings checks a mode key against exactly "True".
QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Names the widget and sets its geometry in twips; px truncates, so 2280 twips become 152 px.
template <class W>
W* place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

}  // namespace

// 5520 by 5160 twips is a fixed 368 by 344 px.
frmComSet::frmComSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmComSet"));
    setWindowTitle(QStringLiteral("Communication setup"));
    setFixedSize(px(5520), px(5160));

    // The title runs above the start modes, the version beside them.
    m_label1 = place(new QLabel(this), "Label1", 240, 30, 5040, 300);
    QFont title = m_label1->font();
    title.setPointSize(title.pointSize() + 2);
    title.setBold(true);
    m_label1->setFont(title);
    m_label2 = place(new QLabel(this), "Label2", 240, 390, 1920, 255);

    m_label4 = place(new QLabel(QStringLiteral("Com port"), this), "Label4", 240, 855, 1080, 255);
    m_txbComPort =
        place(new QLineEdit(QStringLiteral("1"), this), "txbComPort", 1320, 810, 615, 315);

    // Each index is both the button's id in the group and the value startMode() returns.
    const char* modeNames[] = {"optStartMode(0)", "optStartMode(1)", "optStartMode(2)"};
    const char* modeCaptions[] = {"Single sensor", "Network sensor", "Simulated mode"};
    const int modeTops[] = {330, 630, kStartModeTopDefault};
    m_startModes = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_optStartMode[i] = place(new QRadioButton(QString::fromLatin1(modeCaptions[i]), this),
                                  modeNames[i], 2280, modeTops[i], 2040, 285);
        m_startModes->addButton(m_optStartMode[i], i);
        connect(m_optStartMode[i], &QRadioButton::clicked, this, &frmComSet::optStartMode_Click);
    }
    // Only the default; loadSettings below may change it.
    m_optStartMode[0]->setChecked(true);
    // Beside "Network sensor"; "Simulated mode" moves down while they show.
    m_lblID = place(new QLabel(QStringLiteral("ID"), this), "lblID", 4380, 645, 240, 255);
    m_txbID = place(new QLineEdit(QStringLiteral("1"), this), "txbID", 4620, 615, 615, 315);
    m_lblID->hide();
    m_txbID->hide();

    m_label5 =
        place(new QLabel(QStringLiteral("Com protocol"), this), "Label5", 240, 2100, 1320, 255);
    m_protocols = new QButtonGroup(this);
    const char* protNames[] = {"optComProt(0)", "optComProt(1)"};
    const char* protCaptions[] = {"VoBus", "ModBus"};
    for (int i = 0; i < 2; ++i) {
        m_optComProt[i] = place(new QRadioButton(QString::fromLatin1(protCaptions[i]), this),
                                protNames[i], 1680 + i * 1320, 2085, 1200, 285);
        m_protocols->addButton(m_optComProt[i], i);
    }
    m_optComProt[0]->setChecked(true);

    m_cbxLoggcom = place(new QCheckBox(QStringLiteral("Logg communication"), this), "cbxLoggcom",
                         240, 2520, 3000, 285);
    // The trace flag follows the box at once; it is not among the keys saveSettings writes.
    connect(m_cbxLoggcom, &QCheckBox::toggled, this, &frmComSet::cbxLoggcom_Toggled);
    m_cbxDontShow =
        place(new QCheckBox(QStringLiteral("Don't show this dialog in the future"), this),
              "cbxDontShow", 240, 2880, 4500, 285);

    m_label3 =
        place(new QLabel(QStringLiteral("File name:"), this), "Label3", 240, 3345, 1080, 255);
    m_txbFileName = place(new QLineEdit(this), "txbFileName", 1320, 3300, 3360, 315);
    m_command5 =
        place(new QPushButton(QStringLiteral("..."), this), "Command5", 4740, 3300, 495, 315);
    connect(m_command5, &QPushButton::clicked, this, &frmComSet::Command5_Click);
    m_cmdSendFile = place(new QPushButton(QStringLiteral("Send file to sensor"), this),
                          "cmdSendFile", 1320, 3720, 2400, 375);
    connect(m_cmdSendFile, &QPushButton::clicked, this, &frmComSet::cmdSendFile_Click);

    m_btnHelp =
        place(new QPushButton(QStringLiteral("Help"), this), "btnHelp", 240, 4440, 1455, 435);
    connect(m_btnHelp, &QPushButton::clicked, this, &frmComSet::btnHelp_Click);
    m_btnStartTuvo = place(new QPushButton(QStringLiteral("Start Tuvo"), this), "btnStartTuvo",
                           1920, 4440, 1455, 435);
    // Return in the dialog presses Start.
    m_btnStartTuvo->setDefault(true);
    connect(m_btnStartTuvo, &QPushButton::clicked, this, &frmComSet::btnStartTuvo_Click);
    m_btnExit =
        place(new QPushButton(QStringLiteral("Exit"), this), "btnExit", 3600, 4440, 1455, 435);
    connect(m_btnExit, &QPushButton::clicked, this, &frmComSet::btnExit_Click);

    // Connected before loadSettings, so a stored port that changes the text updates the tooltip.
    // The explicit call after it covers loading that leaves the text as it was.
    connect(m_txbComPort, &QLineEdit::textChanged, this, &frmComSet::txbComPort_Changed);

    m_label1->setText(QStringLiteral("Ventora Safety System"));
    m_label2->setText(QStringLiteral("Version 2.1.0"));
    loadSettings();
    txbComPort_Changed();
}

frmComSet::~frmComSet() = default;

// Only "Com" has a default ("1"); every other key reads as empty when absent.
void frmComSet::loadSettings() {
    const QString section = QString::fromLatin1(Section);
    auto get = [&](const char* key) {
        return UserSettings::GetSetting(section, QString::fromLatin1(key), QString());
    };
    const QString com =
        UserSettings::GetSetting(section, QStringLiteral("Com"), QStringLiteral("1"));
    m_txbComPort->setText(com);
    // Every mode follows its own key, so a store without them selects none.
    m_startModes->setExclusive(false);
    for (int i = 0; i < 3; ++i) {
        const QString key = QStringLiteral("StartMode%1").arg(i);
        m_optStartMode[i]->setChecked(UserSettings::GetSetting(section, key, QString()) ==
                                      QLatin1String("True"));
    }
    // Simulation is never the remembered start mode.
    if (m_optStartMode[2]->isChecked()) {
        m_optStartMode[2]->setChecked(false);
        m_optStartMode[0]->setChecked(true);
    }
    m_startModes->setExclusive(true);
    // setChecked emits no clicked, so this call is what makes the ID box visibility and the
    // "Simulated mode" position follow the loaded mode.
    optStartMode_Click();
    m_txbID->setText(get("ID"));
    // Only the exact value "1" checks the box.
    m_cbxDontShow->setChecked(get("Dont") == QLatin1String("1"));
    // Any other value, including an absent key, selects VoBus.
    if (get("Prot") == QLatin1String("ModBus"))
        m_optComProt[1]->setChecked(true);
    else
        m_optComProt[0]->setChecked(true);
}

// withProtocol is true only on Start, so closing leaves whatever "Prot" the store already held.
void frmComSet::saveSettings(bool withProtocol) {
    const QString section = QString::fromLatin1(Section);
    // A failure before this save is not this save's to report.
    UserSettings::takeWriteFailure();
    QList<QPair<QString, QString>> values{{QStringLiteral("Com"), m_txbComPort->text()}};
    for (int i = 0; i < 3; ++i)
        values.append(
            {QStringLiteral("StartMode%1").arg(i), boolText(m_optStartMode[i]->isChecked())});
    values.append({QStringLiteral("ID"), m_txbID->text()});
    values.append({QStringLiteral("Dont"),
                   m_cbxDontShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    if (withProtocol)
        values.append({QStringLiteral("Prot"),
                       protocol() == 1 ? QStringLiteral("ModBus") : QStringLiteral("VoBus")});
    // One write of the store: each of its own would sync the file to disk.
    UserSettings::SaveSettings(section, values);
    // Runs after the one write, so only that write's failure is reported.
    reportWriteFailure();
}

// takeReadFailure consumes the failure, so each one found is shown only once; refused selects
// which of the two texts is used.
void frmComSet::reportUnreadableSettings() {
    const std::optional<SettingsFailure> unreadable = UserSettings::takeReadFailure();
    if (!unreadable) return;
    // A file that could not even be opened still holds what it held: only
    // this run goes without it.
    const QString text =
        unreadable->refused
            ? QStringLiteral(
                  "The settings could not be read: %1 cannot be read (%2); the "
                  "program uses the default settings.")
                  .arg(unreadable->file, unreadable->why)
            : QStringLiteral(
                  "The settings could not be read: %1 is not in the form of a settings "
                  "file, and what of it could not be read is lost.")
                  .arg(unreadable->file);
    Dialogs::current().messageBox(text, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation,
                                  UserSettings::applicationName());
}

// Trace for saves that fail, fail, succeed, fail: message, nothing, nothing (flag cleared),
// message.
void frmComSet::reportWriteFailure() {
    // A file found unreadable since the start is news whenever it was found.
    reportUnreadableSettings();
    const std::optional<SettingsFailure> failure = UserSettings::takeWriteFailure();
    // Once: a store that stays unwritable would otherwise repeat it at every
    // Start and again on Exit.
    if (!failure || m_writeFailureReported) {
        m_writeFailureReported = failure.has_value();
        return;
    }
    m_writeFailureReported = true;
    Dialogs::current().messageBox(
        QStringLiteral("The settings could not be saved: %1.").arg(failure->text()),
        Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, UserSettings::applicationName());
}

// Text that parses outside the int16 range gives 0, which portToolTip then reports as a port that
// does not exist.
int16_t frmComSet::comPortNumber() const {
    const float value = Common::ParseNumber(m_txbComPort->text());
    if (value < -32768.5f || value > 32767.5f) return 0;
    return vb::CInt(value);
}

// The first checked button in order 0 to 2 wins.
int frmComSet::startMode() const {
    for (int i = 0; i < 3; ++i)
        if (m_optStartMode[i]->isChecked()) return i;
    return -1;
}

bool frmComSet::networkMode() const {
    return startMode() == 1;
}

bool frmComSet::simulatedMode() const {
    return startMode() == 2;
}

// ModBus counts only when VoBus is not also checked; with both checked the result is 0, and with
// neither it is -1.
int frmComSet::protocol() const {
    if (m_optComProt[1]->isChecked() && !m_optComProt[0]->isChecked()) return 1;
    if (m_optComProt[0]->isChecked()) return 0;
    return -1;
}

bool frmComSet::dontShow() const {
    return m_cbxDontShow->isChecked();
}

// The lower bound follows the protocol checked at the time of the call, so switching protocol can
// turn the same box text from valid to invalid.
std::optional<int> frmComSet::busId() const {
    return TypedNetworkId(m_txbID->text(), NetworkIds::lowest(protocol() == 1),
                          NetworkIds::Highest);
}

QString frmComSet::busIdText() const {
    return QStringLiteral("Please enter an ID from %1 to %2 for a network sensor.")
        .arg(NetworkIds::lowest(protocol() == 1))
        .arg(NetworkIds::Highest);
}

// Throws a VbError with code 0 carrying the same text as the Start refusal.
int16_t frmComSet::libraryDeviceId() const {
    if (!networkMode()) return -1;
    const std::optional<int> id = busId();
    if (!id) throw VbError(0, busIdText());
    return static_cast<int16_t>(*id);
}

// The mapping source is checked in order: environment variable VENTORA_COMn first, then setting
// Ports/COMn, then "default". Any number outside 1 to ComPortTable::Size, such as the 0 from
// unreadable text, gets the "does not exist" text.
QString frmComSet::portToolTip(int comNumber) {
    if (comNumber < 1 || comNumber > ComPortTable::Size)
        return QStringLiteral("COM%1 does not exist: use 1 to %2")
            .arg(comNumber)
            .arg(ComPortTable::Size);
    const QString device = ComPortTable::deviceName(comNumber);
    QString source;
    if (!qEnvironmentVariable(qPrintable(QStringLiteral("VENTORA_COM%1").arg(comNumber))).isEmpty())
        source = QStringLiteral("environment variable VENTORA_COM%1").arg(comNumber);
    else if (!UserSettings::GetSetting(QStringLiteral("Ports"),
                                       QStringLiteral("COM%1").arg(comNumber), QString())
                  .isEmpty())
        source = QStringLiteral("setting Ports/COM%1").arg(comNumber);
    else
        source = QStringLiteral("default");
    return QStringLiteral("COM%1 is %2 (%3)").arg(comNumber).arg(device, source);
}

void frmComSet::txbComPort_Changed() {
    m_txbComPort->setToolTip(portToolTip(comPortNumber()));
}

// Runs on each mode click and after loading; "Simulated mode" moves down 150 twips (10 px) while
// the ID row shows.
void frmComSet::optStartMode_Click() {
    const bool network = m_optStartMode[1]->isChecked();
    m_lblID->setVisible(network);
    m_txbID->setVisible(network);
    QRect r = m_optStartMode[2]->geometry();
    r.moveTop(px(network ? kStartModeTopWithId : kStartModeTopDefault));
    m_optStartMode[2]->setGeometry(r);
}

void frmComSet::btnStartTuvo_Click() {
    // A network start needs a station address; an empty or foreign box would
    // otherwise address station 0 or none at all.
    if (networkMode() && !busId()) {
        Dialogs::current().messageBox(busIdText(), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation,
                                      UserSettings::applicationName());
        m_txbID->setFocus();
        return;
    }
    // Saving, and reporting any write failure, happens before the dialog hides and started is
    // emitted.
    saveSettings(true);
    hide();
    emit started();
}

void frmComSet::btnExit_Click() {
    close();
}

// Records the focused widget and each button's enabled state before disabling all five. The
// QPointer becomes null if that widget is deleted in the meantime.
frmComSet::SendingHold::SendingHold(frmComSet& dialog)
    : m_dialog(dialog), m_focus(dialog.focusWidget()) {
    dialog.m_sending = true;
    for (QPushButton* button : {dialog.m_cmdSendFile, dialog.m_command5, dialog.m_btnHelp,
                                dialog.m_btnStartTuvo, dialog.m_btnExit}) {
        m_buttons.emplace_back(button, button->isEnabled());
        button->setEnabled(false);
    }
}

// Each button returns to the state it had before, not simply to enabled. m_sending is cleared
// before the deferred close runs, so closeEvent accepts it instead of putting it off again;
// std::exchange also resets the request.
frmComSet::SendingHold::~SendingHold() {
    for (const auto& [button, enabled] : m_buttons) button->setEnabled(enabled);
    if (m_focus) m_focus->setFocus();
    m_dialog.m_sending = false;
    if (std::exchange(m_dialog.m_closeAfterSending, false)) m_dialog.close();
}

// A close during a send is only noted and ignored; the hold's destructor repeats it.
void frmComSet::closeEvent(QCloseEvent* event) {
    if (m_sending) {
        m_closeAfterSending = true;
        event->ignore();
        return;
    }
    // The protocol is not saved on close, so the stored protocol changes only on Start.
    saveSettings(false);
    // QDialog's own close handling would call reject(), which closes again:
    // that inner close is refused while this one runs, and the dialog would
    // take it as a reason to stay on screen. Hide it here instead.
    QDialog::reject();
    event->accept();
    emit exitRequested();
}

// Routes Escape through closeEvent, so it saves and emits exitRequested like the close box.
void frmComSet::reject() {
    close();
}

void frmComSet::btnHelp_Click() {
    AppPaths::openDocument(HelpPagePath(QStringLiteral("helpComSet.html")));
}

void frmComSet::cbxLoggcom_Toggled(bool on) {
    ComLoggEnabled = on;
}

// A cancelled dialog leaves the file box as it was; a chosen path is shown with the platform's
// separators.
void frmComSet::Command5_Click() {
    const auto chosen = Dialogs::current().openFileName(QString(), QStringLiteral("(*.Set)|*.Set"));
    if (chosen) m_txbFileName->setText(QDir::toNativeSeparators(*chosen));
}

void frmComSet::cmdSendFile_Click() {
    SendFileToSensor(*this);
}

}  // namespace ventora
