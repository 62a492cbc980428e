#include "ventora/app/SendFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "common/LineEvents.h"
#include "common/VbError.h"
#include "common/WriteGate.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ErrorText.h"
#include "ventora/app/LibrarySendFile.h"
#include "ventora/app/LoadedNetworkId.h"
#include "ventora/app/PortProblem.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/PredefinedBlocks.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmMsg.h"

namespace ventora {

namespace {

constexpr int kReadTries = 100;

// What a send says of the wait window's Cancel, before
// what reached the unit and its lock state: nothing (the cancel's "Avbryt")
// when it stopped the send before anything reached the unit and left it
// locked, as a cancel says nothing elsewhere; that it stopped the send when
// something did; and when it came after the send's last frame, that the
// whole file reached the unit, which is all there is to say then.
QString cancelledSendText(bool sent, const QString& reached, UnlockedUnits::State state) {
    if (sent)
        return QStringLiteral(
            "The cancel came after the last setting had gone out: every setting reached the "
            "unit.");
    if (reached.isEmpty() && state == UnlockedUnits::State::Locked) return CancelText();
    return QStringLiteral("Sending the file was cancelled.");
}

bool readForSending(int32_t block, bool eeprom) {
    Common::ShowMessage(QStringLiteral("Reading sensor"), false, nullptr, false, true, true);
    return ReadSensorBlock(block, 0, 0, eeprom, false, kReadTries, true);
}

// Platforms 5, 6 and 61: the device's own image is read first, so that the
// file can be checked against it and only changed cells are written.
bool sendOlderDevice(uint8_t platform, const QString& fileName, frmComSet& dialog) {
    if (platform != 5 && platform != 6 && platform != 61) {
        // A unit the program opens a window for (platform 7) whose settings
        // live in the unit alone: its window loads and saves no file either.
        StatusText = WindowTable::knowsPlatform(platform, false)
                         ? QStringLiteral(
                               "This unit (platform %1) takes no settings file: its settings "
                               "live in the unit alone. Start its window with \"Start Tuvo\", "
                               "set them there and send them with Sensor > Send to sensor.")
                               .arg(platform)
                         : WindowTable::unknownTypeText();
        return false;
    }
    // The file goes only to the unit that answers now, read before anything
    // else of it: every read and write after it goes to that unit, and after
    // anything across which the cable may have moved (the file's questions
    // may keep the technician a while) only after a look finds it again.
    constexpr int attempts = SensorWindow::UnitCheckAttempts;
    const std::optional<UnitIdentity> found = UnitOnLine(false, static_cast<uint8_t>(attempts));
    if (!found) {
        if (StatusText.isEmpty()) StatusText = QStringLiteral("Can't read from sensor");
        return false;
    }
    const UnitIdentity sending = *found;
    WriteGate gate(
        [sending](int tries) {
            return LookFor(UnitOnLine(false, static_cast<uint8_t>(tries)), sending);
        },
        attempts,
        WriteGate::Seen{{WriteGate::Look::Found::Expected, QString(), sending},
                        LineEvents::countAtLastActivity()});
    float variant = 0;
    if (platform == 5) {
        if (!LoadProductDefinition()) return false;
        if (!readForSending(8, false)) return false;
        variant = GetVariant();
        if (variant != 0 && variant != 1 && variant != 2) {
            StatusText = WindowTable::unknownTypeText();
            return false;
        }
    } else {
        if (!readForSending(30, true)) return false;
        variant = GetVariant();
        if (variant < 0 || variant > (platform == 6 ? 5 : 1) ||
            variant != static_cast<int>(variant)) {
            StatusText = WindowTable::unknownTypeText();
            return false;
        }
    }
    if (!SettingsLoadKeepingNetworkId(fileName, 0, dialog.networkMode())) return false;
    Common::ShowMessage(QStringLiteral("Saving to sensor"), false, &dialog, false, true, true);
    const WriteCount before = WritesSoFar();
    const bool sent = platform == 5
                          ? WriteSensorBlock(6, 0, 0, false, true, false, true, true, true)
                          : WriteSensorBlock(30, 0, 0, true, true, false, true, true, false);
    // Platform 5 keeps what it is sent in RAM until it saves it.
    const SettingsKept kept =
        platform == 5 ? SettingsKept::InRamUntilSaved : SettingsKept::InEeprom;
    const QString reached = SettingsReachedText(ReachBetween(before, WritesSoFar()), kept);
    // The send ends with a look: its lock counts once the unit is read to be
    // the one sent to, and a unit switched in meanwhile is named.
    const QString status = std::exchange(StatusText, QString());
    const std::optional<WriteGate::EndLook> end = gate.finish();
    // A cancel that came during the look came after the last setting went
    // out.
    const bool cancelled = status == CancelText() || StatusText == CancelText();
    if (end)
        StatusText = EndLookText(FailedWriteText(status, reached, UnlockedUnits::State::Locked),
                                 *end, LockedBy::NextWindow);
    else if (gate.refusal())
        StatusText = RefusedPartWayText(status, reached, EEPROMUnlockState(), sending,
                                        gate.look().unit, LockedBy::NextWindow);
    else if (cancelled)
        StatusText = FailedWriteText(cancelledSendText(sent, reached, EEPROMUnlockState()), reached,
                                     EEPROMUnlockState(), LockedBy::NextWindow);
    else
        StatusText = FailedWriteText(status, reached, EEPROMUnlockState(), LockedBy::NextWindow);
    return sent;
}

// Platforms 8 and 9 through the libraries; the wait window shows their texts
// and its Cancel reaches their transfers.
void sendCentralUnit(uint8_t platform, const QString& fileName, frmComSet& dialog) {
    const int16_t id = dialog.libraryDeviceId();
    LibrarySendHooks hooks;
    hooks.action = &frmMsg::ShowLibraryText;
    hooks.progress = &frmMsg::ShowLibraryProgress;
    hooks.cancelled = [] { return CancelFlag; };
    const bool modbus = dialog.protocol() == 1;
    LibrarySendOutcome outcome;
    bool sent = true;
    try {
        if (platform == 9)
            setstore::SendSettingsFile(fileName, frmCom::CommPort(), id, modbus, hooks, outcome);
        else
            setstore2::SendSettingsFile(fileName, frmCom::CommPort(), id, modbus, hooks, outcome);
    } catch (const VbError& e) {
        sent = false;
        const QString reached = SettingsReachedText(outcome.reach);
        // A cancel from the wait window says "Avbryt", whatever stopped the
        // send.
        if (outcome.anotherUnit)
            StatusText =
                RefusedPartWayText(*outcome.anotherUnit, reached, outcome.lockState,
                                   outcome.sending, outcome.otherUnit, LockedBy::NextWindow);
        else if (StatusText == CancelText())
            StatusText = FailedWriteText(cancelledSendText(false, reached, outcome.lockState),
                                         reached, outcome.lockState, LockedBy::NextWindow);
        else
            StatusText =
                FailedWriteText(ErrorText(e), reached, outcome.lockState, LockedBy::NextWindow);
    }
    if (sent && StatusText == CancelText())
        StatusText = cancelledSendText(true, QString(), UnlockedUnits::State::Locked);
    if (outcome.end) {
        const QString failure = StatusText == CancelText() ? QString() : StatusText;
        StatusText = EndLookText(failure, *outcome.end, LockedBy::NextWindow);
    }
}

}  // namespace

void SendFileToSensor(frmComSet& dialog) {
    const QString fileName = dialog.txbFileName()->text().trimmed();
    CancelFlag = false;
    // The dialog starts nothing else until the send and its message are
    // over, and the wait window takes the keyboard: Return there is its
    // Cancel, where on the dialog it would start a second send inside this
    // one.
    std::optional<frmComSet::SendingHold> hold;
    if (fileName.isEmpty()) {
        StatusText = QStringLiteral("Please enter file name in the textbox.");
    } else if (dialog.networkMode() && !dialog.busId()) {
        StatusText = dialog.busIdText();
    } else if (const std::optional<QString> missing = MissingComPort(dialog.comPortNumber())) {
        StatusText = *missing;
    } else {
        hold.emplace(dialog);
        Common::ShowMessage(QStringLiteral("Loading settings"), true, &dialog, false, true, true);
        if (frmMsg* wait = frmMsg::instance()) wait->activateWindow();
        frmCom::setCommPort(dialog.comPortNumber());
        // Each sending identifies its device afresh: the last one may have
        // been another device.
        ClearImages(static_cast<uint8_t>(SensorBusID));
        bool ok = true;
        if (dialog.protocol() == 1) ok = ReadModbusPart(frmCom::CommPort(), true);
        if (ok) {
            const uint8_t platform = GetPlatform();
            if (CancelFlag) {
                // Cancelled while the unit was identified: nothing was sent.
                StatusText = CancelText();
            } else if (platform == 8 || platform == 9) {
                StatusText.clear();
                sendCentralUnit(platform, fileName, dialog);
            } else if (platform == 0 && StatusText != QLatin1String("Unknown product")) {
                // The configuration byte could not be read; its text stands.
            } else {
                if (platform == 0) StatusText.clear();
                sendOlderDevice(platform, fileName, dialog);
            }
        }
    }
    if (!StatusText.isEmpty() && StatusText != CancelText())
        Dialogs::current().messageBox(StatusText, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                      UserSettings::applicationName());
    StatusText.clear();
    CancelFlag = false;
    Common::ShowMessage(QString(), false, &dialog);
}

}  // namespace ventora
