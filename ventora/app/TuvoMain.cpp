/*
 * Drives the program's start cycle on the Qt event loop. Main fixes the program folder and clears
 * the images, then either starts at once or shows the start dialog. startFromDialog then loads a
 * simulation image or opens the port and reads the unit, picks a window from the platform and
 * variant, and opens it. Every failure leaves its text in StatusText and returns through retry,
 * which releases held devices, shows that text and shows the dialog again. CloseSensorForm is the
 * callback handed to the command loop: it saves, closes the line, reports units left unlocked and
 * starts over or ends.
 */
#include "ventora/app/TuvoMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/QtComPort.h"
#include "platform/UserSettings.h"
#include "ventora/app/CentralUnitIdentity.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/ErrorText.h"
#include "ventora/app/PortProblem.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/UnitsLeftUnlocked.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

// Attempt count passed to every ReadSensorBlock in this file.
constexpr uint8_t kTries = 100;
// The product code a central unit must report to be accepted; it is also written into the
// simulated central unit's EEPROM image.
constexpr int kProductCode = 117;

// Empty text means no failure, and the cancel text means the technician cancelled, so neither gets
// a box.
void showStatus() {
    if (StatusText.isEmpty() || StatusText == CancelText()) return;
    Dialogs::current().messageBox(StatusText, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                  UserSettings::applicationName());
}

void pleaseWait() {
    Common::ShowMessage(QStringLiteral("Please wait"), true, nullptr, false, true, true);
}

void readingSensor() {
    Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, true, true);
}

// One EEPROM block, as a start address and a cell count, read in a single ReadSensorBlock call.
struct EepromRead {
    int address;
    int count;
};
// What a platform-7 window needs before it opens, in this order.
constexpr EepromRead kPlatform7Reads[] = {{16, 1}, {834, 24}, {998, 3}, {925, 8}, {385, 4}};

}  // namespace

// The command loop is given the closing callback, so a closed window comes back into
// CloseSensorForm. showSimDialog is public and may be swapped for a non-modal runner.
TuvoMain::TuvoMain(WindowTable& windows, QObject* parent)
    : QObject(parent),
      m_windows(windows),
      m_loop(std::make_unique<CommandLoop>([this] { CloseSensorForm(); })) {
    showSimDialog = [](frmSim& dialog) { dialog.exec(); };
    UnitsLeftUnlocked::install();
}

// Detaching first means the loop no longer holds the window while the members are destroyed.
TuvoMain::~TuvoMain() {
    m_loop->detach();
}

// Created only on the first call, so the two signal connections are made exactly once.
frmComSet& TuvoMain::startDialog() {
    if (!m_startDialog) {
        m_startDialog = std::make_unique<frmComSet>();
        connect(m_startDialog.get(), &frmComSet::started, this, &TuvoMain::startFromDialog);
        connect(m_startDialog.get(), &frmComSet::exitRequested, this, &TuvoMain::endProgram);
    }
    return *m_startDialog;
}

SensorWindow* TuvoMain::currentWindow() const {
    return m_current;
}

frmSim& TuvoMain::simDialog() {
    if (!m_simDialog) m_simDialog = std::make_unique<frmSim>();
    return *m_simDialog;
}

// Each visit re-reads the folder and clears the images, so a new start after a closed window
// begins from empty images.
void TuvoMain::Main() {
    QString folder = AppPaths::programFolder();
    // The trailing slash matters because later paths are built as AppPath + name, for example
    // AppPath + entry + ".sim".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    AppPath = folder;
    ClearImages(30);
    // The dialog has read the settings: a file of them that holds what is no
    // settings is said before anything else is asked of the technician.
    startDialog().reportUnreadableSettings();
    // With the dialog switched off the sequence runs at once, and any failure still ends in retry,
    // which shows the dialog.
    if (startDialog().dontShow()) {
        startFromDialog();
        return;
    }
    retry();
}

void TuvoMain::retry() {
    // A start that failed leaves the line to whoever tries next, this
    // program or another.
    QtComPort::releaseHeldDevices();
    // Clears the wait note so it does not stand over the failure box.
    Common::ShowMessage(QString());
    showStatus();
    // Cleared so the next attempt's text starts empty, which chooseWindow relies on when it
    // compares StatusText before and after GetPlatform.
    StatusText.clear();
    // After endProgram no dialog is shown again, although the failure text has already been shown.
    if (m_ended) return;
    frmComSet& dialog = startDialog();
    dialog.show();
    emit startDialogShown();
}

// The port number must be set before identifyLive, because it opens and checks frmCom::CommPort().
// Each step that fails returns through retry with its reason in StatusText.
void TuvoMain::startFromDialog() {
    frmComSet& dialog = startDialog();
    frmCom::setCommPort(dialog.comPortNumber());
    // Units another run has left unlocked since, or locked.
    UnitsLeftUnlocked::load();
    const bool simulated = dialog.simulatedMode();
    if (simulated) {
        if (!chooseSimulationImage()) return retry();
    } else if (!identifyLive()) {
        return retry();
    }
    SensorWindow* window = chooseWindow(simulated);
    if (!window) return retry();
    openWindow(window, simulated);
}

bool TuvoMain::chooseSimulationImage() {
    frmSim& dialog = simDialog();
    // The list is filled from AppPath only while it is empty, so the files are scanned once per
    // dialog.
    if (dialog.cmbTypeOfS()->count() == 0) dialog.fillFrom(AppPath);
    showSimDialog(dialog);
    // A cancelled dialog leaves the cancel text, which showStatus then keeps quiet.
    if (StatusText == CancelText()) return false;
    pleaseWait();
    const QString entry = dialog.cmbTypeOfS()->currentText();
    uint8_t blockType = 0;
    // "Last" is the file CloseSensorForm writes for the older platforms.
    if (entry.compare(QLatin1String("Last"), Qt::CaseInsensitive) == 0)
        return ReadSetFile(LastSetPath(), blockType, true, true);
    if (entry.compare(QLatin1String("Zelvan"), Qt::CaseInsensitive) == 0) {
        // The built-in M7310 central unit.
        RAMImage[ConfigurationCell] = 154;
        RAMValid[ConfigurationCell] = true;
        EEImage[4124] = kProductCode;
        EEValid[4124] = true;
        EEImage[4125] = 3;
        EEValid[4125] = true;
        return true;
    }
    // Falls back to the name exactly as listed when no case-insensitive match exists.
    const QString file = AppPaths::findCaseInsensitive(AppPath, entry + QStringLiteral(".sim"));
    return ReadSetFile(file.isEmpty() ? AppPath + entry + QStringLiteral(".sim") : file, blockType,
                       true, true);
}

bool TuvoMain::identifyLive() {
    frmComSet& dialog = startDialog();
    // In network mode a missing bus ID becomes 0.
    SensorBusID =
        dialog.networkMode() ? static_cast<float>(dialog.busId().value_or(0)) : SingleSensorID;
    // Checked before anything is opened, so a missing port never reaches OpenComPort.
    if (const std::optional<QString> missing = MissingComPort(frmCom::CommPort())) {
        StatusText = *missing;
        return false;
    }
    pleaseWait();
    if (!OpenComPort(listenSeconds)) {
        // The text alone blames another program for a missing device or a
        // missing permission too; the line under it says which it is.
        if (StatusText == QLatin1String("This port is locked by other devise"))
            StatusText += QLatin1Char('\n') + ReportPortProblem(frmCom::CommPort());
        return false;
    }
    // Protocol 0 reads the configuration cell and protocol 1 reads the Modbus part. Any other
    // protocol reads nothing here.
    switch (dialog.protocol()) {
        case 0:
            return ReadSensorBlock(0, ConfigurationCell, 1, false, false, kTries, true);
        case 1:
            return ReadModbusPart(frmCom::CommPort(), true);
        default:
            return true;
    }
}

bool TuvoMain::readCentralUnit(int platform, int& variant) {
    frmComSet& dialog = startDialog();
    readingSensor();
    // An ID of -1 is passed when not in network mode.
    const int16_t id = dialog.networkMode() ? vb::CInt(SensorBusID) : int16_t{-1};
    const bool modbus = dialog.protocol() == 1;
    try {
        const CentralUnitIdentity identity =
            platform == 8 ? memlink2::IdentifyCentralUnit(frmCom::CommPort(), id, modbus)
                          : memlink::IdentifyCentralUnit(frmCom::CommPort(), id, modbus);
        // A unit that answers with another product code is treated as an unknown type, not as an
        // error.
        if (identity.productCode != kProductCode) {
            StatusText = WindowTable::unknownTypeText();
            return false;
        }
        variant = identity.variant;
        return true;
    } catch (const VbError& e) {
        StatusText = ErrorText(e);
        return false;
    }
}

SensorWindow* TuvoMain::chooseWindow(bool simulated) {
    // The platform decides which reads come before the variant is known.
    const QString before = StatusText;
    const int platform = GetPlatform();
    if (platform == 0) {
        // For example, if StatusText was empty and GetPlatform returns 0 without setting text, the
        // generic unknown-type text is used; any other text GetPlatform set is kept.
        if (StatusText == QLatin1String("Unknown product") || StatusText == before)
            StatusText = WindowTable::unknownTypeText();
        return nullptr;
    }
    if (!WindowTable::knowsPlatform(platform, simulated)) {
        StatusText = WindowTable::unknownTypeText();
        return nullptr;
    }
    int variant = 0;
    switch (platform) {
        case 5:
            if (!LoadProductDefinition()) return nullptr;
            if (!simulated) {
                readingSensor();
                // Skipped for simulation, whose image is already loaded.
                if (!ReadSensorBlock(8, 0, 0, false, false, kTries, true)) return nullptr;
            }
            break;
        case 6:
        case 61:
            if (!simulated) {
                readingSensor();
                if (!ReadSensorBlock(30, 0, 0, true, false, kTries, true)) return nullptr;
            }
            break;
        case 7:
            if (!simulated) {
                readingSensor();
                for (const EepromRead& r : kPlatform7Reads)
                    if (!ReadSensorBlock(0, static_cast<float>(r.address),
                                         static_cast<uint8_t>(r.count), true, false, kTries, true))
                        return nullptr;
            }
            break;
        case 8:
        case 9:
            // Only platforms 8 and 9 get their variant from the live identification; in simulation
            // it stays 0 until the table lookup.
            if (!simulated && !readCentralUnit(platform, variant)) return nullptr;
            break;
        default:
            break;
    }
    if (platform != 8 && platform != 9) {
        // A variant that is not a whole number, such as 3.5, becomes -1 and is looked up as such.
        const float v = GetVariant();
        variant = v == static_cast<int>(v) ? static_cast<int>(v) : -1;
    }
    const WindowTable::Row* row = WindowTable::find(platform, variant, simulated);
    if (!row) {
        StatusText = WindowTable::unknownTypeText();
        return nullptr;
    }
    // A table row whose window is not built gives its own message naming row->window.
    SensorWindow* window = m_windows.window(row->window);
    if (!window) {
        StatusText = QStringLiteral(
                         "The window for this sensor (%1) is not part of this version "
                         "of the program yet.")
                         .arg(row->window);
    }
    return window;
}

void TuvoMain::openWindow(SensorWindow* window, bool simulated) {
    // Set before FormUpdateInit, so currentWindow() already returns it during the window's first
    // reads.
    m_current = window;
    // Known from the identification or the image: no traffic.
    m_platform = GetPlatform();
    CurrentForm = window;
    window->setWindowTitle(SensorWindow::CaptionFor(false));
    try {
        // Either update failing, or a VbError, sends the start back to the dialog without showing
        // the window.
        if (!window->FormUpdateInit() || !window->FormUpdate()) return retry();
        window->ApplyStartMode(simulated, startDialog().dontShow());
        window->RememberUnit(simulated);
    } catch (const VbError& e) {
        StatusText = ErrorText(e);
        return retry();
    }
    Common::ShowMessage(QString());
    window->show();
    // The loop is attached only after a successful show, so a window that failed to open is never
    // run.
    m_loop->attach(window);
    emit windowShown(window);
}

// Detaches the loop first so that no command runs while the window is saved and closed.
void TuvoMain::CloseSensorForm() {
    SensorWindow* window = m_current;
    m_loop->detach();
    if (window && window->isVisible()) {
        try {
            window->FormRead();
        } catch (const VbError& e) {
            StatusText = ErrorText(e);
        }
        const QString last = LastSetPath();
        // Removed first, so a platform that saves nothing leaves no stale file for the "Last"
        // entry.
        if (QFile::exists(last)) QFile::remove(last);
        // Only the older families have an image that the file can hold; a
        // platform-8 window leaves none behind. The closing does not ask the
        // unit: a window whose read cleared the images knows its platform
        // still, and its own link may still hold the line.
        const uint8_t platform = RAMValid[ConfigurationCell] ? GetPlatform() : m_platform;
        if (platform == 5 || platform == 6 || platform == 61) {
            uint8_t blockType = 0;
            QString name = last;
            // FormRead has already run, so the save follows the window's last read.
            SettingsSave(blockType, name, 1, false);
        }
        window->hide();
    }
    // Filled only when the window knows both the unit it opened on and its last lock result.
    std::optional<UnitsLeftUnlocked::LastLook> look;
    if (window) {
        // One more look for a unit the window's writes left unlocked, while
        // it may answer.
        window->LockUnitLeftUnlocked(true);
        if (window->UnitOpenedOn() && window->LastLockLook())
            look = UnitsLeftUnlocked::LastLook{*window->UnitOpenedOn(), *window->LastLockLook()};
        // The window gives up the line as after any action: the start
        // dialog's file sending opens the same device at once.
        try {
            window->AfterAction();
        } catch (const VbError&) {
            // A port that cannot even be closed is reported by the next open.
        }
    }
    // The line is closed and the devices released before the report and the restart, so the start
    // dialog can open the device again.
    frmCom::closeComm1();
    QtComPort::releaseHeldDevices();
    m_current = nullptr;
    CurrentForm = nullptr;
    UnitsLeftUnlocked::tell(look);
    if (!startDialog().dontShow())
        Main();
    else
        endProgram();
}

// Guarded by m_ended, so a second exit request does nothing. With no closing look, tell reports
// the units from the records alone.
void TuvoMain::endProgram() {
    if (m_ended) return;
    m_ended = true;
    m_loop->detach();
    UnitsLeftUnlocked::tell(std::nullopt);
    emit programEnded();
}

}  // namespace ventora
