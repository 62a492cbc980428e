// The M7310 window's command-loop actions, calibrations, logger export,
// simulated alarm rows and the handlers of its menus and library events.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/VbVariant.h"
#include "common/WriteGate.h"
#include "histora/iLogger.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/CellsSnapshot.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "setstore/ISetFile.h"
#include "trimkit/ISensCalibration.h"
#include "trimkit/voCalProcInput.h"
#include "trimkit/voCalProcInputs.h"
#include "trimkit/voCalProcedure.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/LoadedNetworkId.h"
#include "ventora/app/UnitsLeftUnlocked.h"
#include "ventora/app/WindowLayout.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/frmM7310ABC.h"
#include "ventora/central/m7310/frmM7310About.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/central/m7310/frmM7310Logger.h"
#include "ventora/central/m7310/frmM7310Options.h"
#include "ventora/central/m7310/frmM7310SensorConfig.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmMsg.h"

namespace ventora {

namespace {

const QString kPleaseWait = QStringLiteral("Please wait");
const QString kCalibrationError = QStringLiteral("Calibration error");
constexpr int kCalibrationErrorNumber = 1000;
// How long the unit takes to confirm a weight calibration.
constexpr double kWeightCalibrationSeconds = 5.0;
const QString kWeightCommandCell = QStringLiteral("raGenStat_8");
const QColor kFlashColour(0, 128, 0);
// The platform the engine gives the M7310 central unit.
constexpr uint8_t kM7310Platform = 9;

// Settings marked before a file is saved, in this order: node key and mask
// (255 marks the node's bits; -1 is True, which does the same).
struct SaveMark {
    const char* key;
    int32_t mask;
};
// clang-format off
constexpr SaveMark kSaveMarks[] = {
    {"eaCaseChannelUnit_4", 255},
    {"eaCaseChannelUnit_9", 255},
    {"eaState1Alg_30",      -1},
    {"eaMenuItemMPar1_0",   255},
    {"eaMenuItemMPar2_0",   255},
    {"eaMenuItemMPar3_0",   255},
    {"eaMenuItemMPar4_0",   255},
    {"eaMenuItemMPar1_1",   255},
    {"eaMenuItemMPar2_1",   255},
    {"eaMenuItemMPar3_1",   255},
    {"eaMenuItemMPar4_1",   255},
    {"eaSensorID_0",        255},
    {"eaRegPar0_4",         -1},
    {"eaRegPar1_4",         -1},
    {"eaRegPar0_5",         -1},
    {"eaRegPar1_5",         -1},
    {"eaRegPar0_6",         -1},
    {"eaRegPar1_6",         -1},
    {"eaRegPar0_7",         -1},
    {"eaRegPar1_7",         -1},
    {"eawPar_1",            -1},
    {"eawPar_2",            -1},
    {"eaCountPar_9",        -1},
    {"eaCountPar_10",       -1},
    {"eaCountPar_11",       -1},
};
// Two plain EEPROM bytes saved with the settings.
constexpr int32_t kSavedPlainBytes[] = {7124, 7125};
constexpr SaveMark kSaveMarksAfterBytes[] = {
    {"eaState0Alg_21",      -1},
    {"eaState0Alg_22",      -1},
    {"eaCountPar_14",       -1},
};

// Simulated alarm rows: level box, value box, whether a value at or above
// the level alarms (else at or below), status box.
struct SimulatedRow {
    int level;
    int value;
    bool atOrAbove;
    int status;
};
constexpr SimulatedRow kSimulatedRows[] = {
    {0, 1, true,  0},  // CO2 pre-alarm
    {1, 1, true,  1},  // CO2 main alarm
    {2, 2, true,  2},  // CO2 TWA alarm
    {3, 0, false, 3},  // TEMP 1 low
    {4, 0, true,  4},  // TEMP 1 high
    {8, 6, false, 7},  // TEMP 2 low
    {7, 6, true,  8},  // TEMP 2 high
    {5, 5, false, 5},  // WEIGHT pre-alarm
    {6, 5, false, 6},  // WEIGHT main alarm
};

// Commands besides read, send and calibrate that a simulated window has no
// unit for.
constexpr const char* kDeviceCommands[] = {
    "m_LoadSettings",   "m_SaveSettins",    "m_Temp1",        "m_Temp2",
    "m_Zero",           "m_ConfigureLogger", "m_ExportLogger1", "m_ExportLogger2",
    "m_ConfigureABC",   "m_ConfigureSensor",
};
// Value boxes whose text colour tells the mode.
constexpr int kModeColouredValues[] = {0, 1, 2, 3, 5, 6};
// clang-format on

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    layout::setTextRole(p, QPalette::Text, colour);
    layout::setTextRole(p, QPalette::WindowText, colour);
    w->setPalette(p);
}

void setBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The calibration library's "Procedure not found".
constexpr int kProcedureNotFound = 1000;

// A TEMP 2 table whose writes stopped at word `reached` (1-based): the words
// before it are new, the rest old. Words whose new value is the one held
// change nothing. A table whose last word the unit acknowledged before the
// failure holds every new word.
QString interruptedTemp2Table(int reached, bool changed, bool complete) {
    if (complete)
        return QStringLiteral(
                   "Calibration of temperature 2 was interrupted after its last table word (%1 "
                   "of %1) reached the unit: the TEMP 2 table now holds all of the new "
                   "calibration.")
            .arg(Functions::Temp2TableWords);
    const QString what = changed
                             ? QStringLiteral(
                                   "now holds part of the new calibration and must be calibrated "
                                   "again.")
                             : QStringLiteral("still holds its old calibration.");
    return QStringLiteral(
               "Calibration of temperature 2 was interrupted at table word %1 of %2: the TEMP 2 "
               "table %3")
        .arg(reached)
        .arg(Functions::Temp2TableWords)
        .arg(what);
}

bool yes(const QString& question) {
    return Dialogs::current().messageBox(question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

}  // namespace

void frmM7310Chart::connectMenus() {
    auto on = [this](const char* name, auto handler) {
        if (auto* item = findChild<QAction*>(QLatin1String(name)))
            connect(item, &QAction::triggered, this, handler);
    };
    on("m_LoadSettings", [this] { post(ActionCodes::LoadSettings, true); });
    on("m_SaveSettins", [this] { post(ActionCodes::SaveSettings, true); });
    on("m_Temp1", [this] { post(ActionCodes::CalTemperature, false); });
    on("m_Temp2", [this] { post(ActionCodes::CalTemperature2, false); });
    on("m_Zero", [this] { post(ActionCodes::CalCO2Zero, true); });
    on("m_EmptyTank", [this] { post(ActionCodes::CalWeightEmpty, true); });
    on("m_FullTank", [this] { post(ActionCodes::CalWeightFull, true); });
    on("m_ExportLogger1", [this] { post(ActionCodes::ExportLogger1, true); });
    on("m_ExportLogger2", [this] { post(ActionCodes::ExportLogger2, true); });
    // The dialogs that exchange with the unit open between the loop's polls
    // and actions, and hold the poll off while they are open.
    auto offTheLoop = [this](const char* name, auto dialog) {
        if (auto* item = findChild<QAction*>(QLatin1String(name)))
            connect(item, &QAction::triggered, this, [this, item, dialog] {
                RunOutsideLoop(item, [this, dialog] {
                    // Their exchanges would reach whatever unit answers:
                    // checked as they open, and again before each of their
                    // exchanges, which the technician starts when he will.
                    if (SameUnitAnswers()) {
                        const WriteGate gate = UnitGate();
                        return dialog();
                    }
                    Dialogs::current().messageBox(StatusText, Dialogs::Buttons::Ok,
                                                  Dialogs::Icon::None,
                                                  UserSettings::applicationName());
                    StatusText.clear();
                });
            });
    };
    offTheLoop("m_ConfigureSensor", [this] { configureSensor(); });
    // So do the other dialogs and messages: one open while a transfer waits
    // would hold the exchange half done.
    offTheLoop("m_OptionsTools", [this] {
        frmM7310Options dialog(this);
        dialog.exec();
    });
    offTheLoop("m_ConfigureABC", [this] {
        if (!m_sens) return;
        frmM7310ABC dialog(*m_sens, this);
        dialog.exec();
    });
    offTheLoop("m_ConfigureLogger", [this] {
        if (!m_sens) return;
        frmM7310Logger dialog(*m_sens, *m_settings, this);
        dialog.exec();
    });
    offTheLoop("m_AboutVentora", [this] {
        frmM7310About dialog(this);
        dialog.exec();
    });
    on("m_Help", [this] { openHelp(); });
    if (auto* item = findChild<QAction*>(QStringLiteral("mComSet")))
        connect(item, &QAction::triggered, this, [this, item](bool checked) {
            RunOutsideLoop(item, [this, checked] { toggleComSet(checked); });
        });
}

void frmM7310Chart::showWait(const QString& text, bool noProgressBar) {
    Common::ShowMessage(text, noProgressBar, this, false, true, true);
}

void frmM7310Chart::post(int code, bool wait) {
    m_actions.post(code, wait);
}

void frmM7310Chart::postClose() {
    // A running action goes on to its end with its own wait text, and the
    // window closes after it, as with the close box.
    if (ActionRunning()) return RequestCloseSensorForm();
    showWait(kPleaseWait);
    StatusText = CancelText();
    PostAction(ActionCodes::Close);
}

void frmM7310Chart::fillActionTable() {
    namespace A = ActionCodes;
    m_actions.add(A::ReadFromSensor, [this] { ActionSensorRead(); });
    m_actions.add(A::SendToSensor, [this] { ActionSensorWrite(); });
    m_actions.add(A::LoadSettings, [this] { ActionSettingsLoad(); });
    m_actions.add(A::SaveSettings, [this] { ActionSettingsSave(); });
    m_actions.add(A::CalTemperature, [this] { ActionCalTempZero(); });
    m_actions.add(A::CalCO2Zero, [this] { ActionCalCO2Zero(0); });
    m_actions.add(A::CalWeightEmpty, [this] { ActionCalWeightE(); });
    m_actions.add(A::CalWeightFull, [this] { ActionCalWeightF(); });
    m_actions.add(A::CalTemperature2, [this] { ActionCalTemp2Zero(); });
    m_actions.add(A::ExportLogger1, [this] { ActionLoggerGetData(0); });
    m_actions.add(A::ExportLogger2, [this] { ActionLoggerGetData(1); });
}

void frmM7310Chart::RunActionMethod(int code) {
    m_actions.run(code);
}

WriteCount frmM7310Chart::WritesSent() {
    return m_sens ? VerifiedWrite::WritesSoFar(*m_sens) : WriteCount{};
}

QString frmM7310Chart::ReachedText(int code, WriteReach reach) const {
    // Table or zero words that reached the unit before a calibration failed:
    // the unit holds part of it.
    if (code == ActionCodes::CalTemperature || code == ActionCodes::CalCO2Zero)
        return CalibrationReachedText(reach);
    // Send writes setting by setting, each ending with its own lock: one
    // that stops there has left the settings after it unsent, and one that
    // stops after its last setting's write has written every one.
    const bool stoppedAtTheEnd = reach == WriteReach::AllButLock || reach == WriteReach::AllButSave;
    if (code == ActionCodes::SendToSensor && stoppedAtTheEnd && m_settingsLeftUnsent)
        reach = WriteReach::Part;
    if (code == ActionCodes::SendToSensor && reach == WriteReach::Part && m_everySettingWritten)
        reach = WriteReach::AllButLock;
    return SensorWindow::ReachedText(code, reach);
}

UnlockedUnits::State frmM7310Chart::UnitLockState() {
    return m_sens ? m_sens->EEPROMUnlockState() : UnlockedUnits::State::Locked;
}

void frmM7310Chart::StopPoll() {
    SensorWindow::StopPoll();
    if (m_sens) m_sens->Cancel();
}

void frmM7310Chart::AfterAction() {
    if (m_sens) {
        try {
            m_sens->ClosePort(m_sens->ComPort());
        } catch (const VbError&) {
        }
    }
    CancelFlag = false;
    m_cancel.reset();
    resetFlash();
}

bool frmM7310Chart::ActionSensorRead() {
    showWait(QStringLiteral("Reading from sensor"));
    try {
        if (!m_sens) throw VbError::objectNotSet();
        // What the window holds stays unless the whole read came from its
        // unit.
        const ImagesSnapshot images;
        const memlink::CellsSnapshot cells(*m_sens->AdressLevel());
        frmComSet* dialog = startDialog();
        uint8_t busId = static_cast<uint8_t>(SingleSensorID);
        if (dialog && dialog->networkMode())
            busId = static_cast<uint8_t>(dialog->libraryDeviceId());
        if (m_settings->ProtocolInUse() == snsM7310::ModbusProtocol)
            ClearImagesModbus(busId, dialog ? dialog->comPortNumber() : m_sens->ComPort());
        else
            ClearImages(busId);
        if (ReadAllStaticValues(ReadFor::Read)) return true;
        images.restore();
        cells.restore(*m_sens->AdressLevel());
        return false;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frmM7310Chart::ActionSensorWrite() {
    // A level still in its box (the menu leaves the focus there) is held to
    // its range as its commit would.
    if (!m_editing->acceptTyped()) return false;
    showWait(QStringLiteral("Sending to sensor"));
    return FormRead(true);
}

bool frmM7310Chart::ActionSettingsLoad() {
    try {
        if (!m_sens || !m_file) throw VbError::objectNotSet();
        m_file->SelectFile(QString(), setstore::voFileBoxOpen, QString());
        if (const auto refusal = SettingsFileRefusal(m_file->FileName(), kM7310Platform))
            throw VbError(0, *refusal);
        m_file->LoadFile(setstore::voLoadMasked, setstore::voIgnoreFileLock,
                         setstore::voIgnoreFileWarning, false);
        const frmComSet* dialog = startDialog();
        KeepUnitsNetworkId(*m_sens, dialog && dialog->networkMode());
        showWait(QStringLiteral("Loading settings"), true);
        m_sens->AdressLevel()->WriteToSensor(0, 8194, memlink::voEEPROM,
                                             memlink::voWriteMaskedAdressesToSensor);
        // The write ends with a look, before the read-back gives the cable
        // time to move: what it finds is said when the action ends.
        WriteGate::finishStep();
        // The image holds the file's settings as written; nothing read back
        // stays unless it came from the window's unit.
        const memlink::CellsSnapshot written(*m_sens->AdressLevel());
        if (!ReadAllStaticValues(ReadFor::ReadBack)) {
            written.restore(*m_sens->AdressLevel());
            return false;
        }
        FormUpdate(false);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frmM7310Chart::ActionSettingsSave() {
    try {
        if (!m_sens || !m_file) throw VbError::objectNotSet();
        // The marks, the window's values and what the save reads stay only
        // when the read came from the window's unit.
        const memlink::CellsSnapshot before(*m_sens->AdressLevel());
        auto mark = [this](const SaveMark& row) {
            const auto node = m_sens->ArrayLevel()->GetNode(QLatin1String(row.key));
            if (row.mask == -1)
                node->setMask(true);
            else
                node->setMask(row.mask);
        };
        for (const SaveMark& row : kSaveMarks) mark(row);
        for (int32_t address : kSavedPlainBytes)
            m_sens->AdressLevel()->setMask(address, memlink::voEEPROM, 255);
        for (const SaveMark& row : kSaveMarksAfterBytes) mark(row);

        showWait(QStringLiteral("Saving settings"), true);
        // FormRead leaves its reason in StatusText; what it read of a unit
        // that turned out another is not kept.
        if (!FormRead(false)) {
            if (ReadsMetAnotherUnit() && !ReadCameFromOwnUnit(ReadFor::Save))
                before.restore(*m_sens->AdressLevel());
            return false;
        }
        m_file->SelectFile(QString(), setstore::voFileBoxSave, QString());
        try {
            m_sens->AdressLevel()->ReadFromSensor(0, 0, memlink::voEEPROM,
                                                  memlink::voReadFromSensor);
        } catch (const VbError&) {
            if (!ReadsMetAnotherUnit()) throw;
        }
        if (!ReadCameFromOwnUnit(ReadFor::Save)) {
            before.restore(*m_sens->AdressLevel());
            return false;
        }
        // Named as the older windows name theirs, so that the start dialog
        // lists it.
        SaveAsSettingsFile(*m_file, setstore::voSaveWithMask);
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frmM7310Chart::ActionCalTempZero() {
    try {
        const auto answer = Dialogs::current().inputBox(
            QStringLiteral("Please enter correct temperature"), QStringLiteral("Temperature 1"));
        if (!answer || answer->isEmpty()) {
            StatusText.clear();
            return false;
        }
        // The procedure is given the number checked: its own reading of a
        // text follows the desktop's language.
        const double temperature = Functions::CalibrationAnswer(
            *answer, QStringLiteral("Temperature 1"), m_settings->Temp1Case());
        showWait(QStringLiteral("Calibrating temperature 1"));
        if (!m_cal) throw VbError::objectNotSet();
        std::shared_ptr<trimkit::voCalProcedure> procedure;
        try {
            procedure = m_cal->GetProcedure(QStringLiteral("cpSpaceTempOffsetAdjust"));
        } catch (const VbError& e) {
            if (e.number() != kProcedureNotFound) throw;
            throw VbError(e.number(), noTemperatureSensor());
        }
        procedure->InputVariables()
            ->Item(QStringLiteral("cvSpaceTempOffsetAdjustCorrectTemp"))
            ->setValue(VbVariant(temperature));
        procedure->Run();
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frmM7310Chart::ActionCalTemp2Zero() {
    try {
        const auto answer = Dialogs::current().inputBox(
            QStringLiteral("Please enter correct temperature"), QStringLiteral("Temperature 2"));
        if (!answer || answer->isEmpty()) {
            StatusText.clear();
            return false;
        }
        const double temperature = Functions::CalibrationAnswer(
            *answer, QStringLiteral("Temperature 2"), m_settings->Temp2Case());
        showWait(QStringLiteral("Calibrating temperature 2"));
        if (!m_sens) throw VbError::objectNotSet();
        int reached = 0;
        bool changed = false;
        bool complete = false;
        bool calibrated = false;
        try {
            calibrated = Functions::CalibrateTemp2Table(*m_sens, *m_settings, temperature,
                                                        m_settings->Temp2Case(), &reached, &changed,
                                                        &complete);
        } catch (const VbError& e) {
            if (reached == 0) throw;
            // What stopped it first, then what the table holds now.
            StatusText =
                FailedWriteText(e.text(), interruptedTemp2Table(reached, changed, complete),
                                UnlockedUnits::State::Locked);
            return false;
        }
        if (!calibrated && reached > 0) {
            StatusText = interruptedTemp2Table(reached, changed, false);
            return false;
        }
        if (!calibrated)
            Dialogs::current().messageBox(QStringLiteral("Calibration of temperature 2 failed"));
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

bool frmM7310Chart::ActionCalCO2Zero(int32_t Caltype) {
    StatusText.clear();
    if (Caltype != 0) return false;
    try {
        if (!yes(QStringLiteral("Zero calibrate CO2?"))) return false;
        if (!m_cal) throw VbError::objectNotSet();
        // Shown while the calibration runs, so its Cancel can stop it.
        showWait(QStringLiteral("Calibrating CO2 zero point"));
        m_cal->GetProcedure(QStringLiteral("cpCO2ZeroCal"))->Run();
        return true;
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

QString frmM7310Chart::noTemperatureSensor() {
    QString code;
    try {
        code = QString::number(read(QStringLiteral("eaSpaceTemp_sensor"), false));
    } catch (const VbError&) {
        code = QStringLiteral("unknown");
    }
    return QStringLiteral(
               "TEMP 1 has no calibration on this unit: it reports no temperature sensor fitted "
               "(sensor code %1).")
        .arg(code);
}

bool frmM7310Chart::ActionCalWeightE() {
    return calibrateWeight(1, QStringLiteral("Start empty tank calibration?"),
                           QStringLiteral("Empty tank calibration completed"));
}

bool frmM7310Chart::ActionCalWeightF() {
    return calibrateWeight(2, QStringLiteral("Start full tank calibration?"),
                           QStringLiteral("Full tank calibration completed"));
}

bool frmM7310Chart::calibrateWeight(int32_t command, const QString& question, const QString& done) {
    bool told = false;
    try {
        if (!yes(question)) return true;
        if (!m_sens) throw VbError::objectNotSet();
        m_sens->ArrayLevel()->GetNode(kWeightCommandCell)->setValue(command, true);
        told = true;
        if (!waitForWeightCalibration()) {
            StatusText = CancelText();
            return false;
        }
        if (read(kWeightCommandCell, true) != 0)
            throw VbError(kCalibrationErrorNumber, kCalibrationError);
        Dialogs::current().messageBox(done);
        return true;
    } catch (const VbError& e) {
        // The unit weighs once told; a verdict that could not be read leaves
        // that open.
        StatusText = told && e.number() != kCalibrationErrorNumber
                         ? FailedWriteText(e.text(), WeighingLeftText(command == 2),
                                           UnlockedUnits::State::Locked)
                         : e.text();
        return false;
    }
}

bool frmM7310Chart::waitForWeightCalibration() {
    // The unit needs its time; the event loop keeps running meanwhile, so
    // the wait window's Cancel ends the wait.
    return Clock::current().waitSecondsUnless(kWeightCalibrationSeconds, [] { return CancelFlag; });
}

bool frmM7310Chart::ActionLoggerGetData(int16_t intLogger) {
    try {
        const auto fileName = Dialogs::current().saveFileName(
            QStringLiteral("Save File"), QStringLiteral("Text Files (*.txt)| *.txt"));
        // A cancelled dialog asks for nothing: the logger is not read.
        if (!fileName || fileName->isEmpty()) {
            StatusText.clear();
            return true;
        }
        // The menu's logger 1 is the unit's logger 1, its logger 2 the
        // unit's logger 0.
        const int16_t logger = intLogger == 0   ? int16_t{1}
                               : intLogger == 1 ? int16_t{0}
                                                : intLogger;
        if (!m_sens) throw VbError::objectNotSet();
        m_logger = std::make_unique<histora::iLogger>();
        m_logger->Init(m_sens.get());
        // A read that fails keeps the logs there were: this empty set.
        const auto before = m_logger->Loggs();
        m_logger->getLogs(logger);
        if (m_logger->Loggs() == before) {
            // The logger library has told the technician why.
            StatusText.clear();
            return false;
        }
        // Nothing went wrong: there is nothing to export, and a file that was
        // there keeps what it held.
        if (m_logger->Loggs()->Count() == 0) {
            Dialogs::current().messageBox(
                QStringLiteral("Logger %1 is empty: it holds no logs to export.")
                    .arg(intLogger + 1));
            StatusText.clear();
            return true;
        }
        return m_logger->SaveLogsToFile(*fileName);
    } catch (const VbError& e) {
        StatusText = e.text();
        return false;
    }
}

void frmM7310Chart::Simulate() {
    for (const SimulatedRow& row : kSimulatedRows) {
        const float level = Common::ParseNumber(m_txbTolvanLevel[row.level]->text());
        const float value = Common::ParseNumber(m_txbCHact[row.value]->text());
        const bool alarm = row.atOrAbove ? value >= level : value <= level;
        QLineEdit* status = m_txbStatus[row.status];
        status->setText(alarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
        setBackground(status, alarm ? alarmColour() : okColour());
    }
}

void frmM7310Chart::applyModeLook(bool simulated) {
    const QColor valueColour = simulated ? QColor(255, 255, 0) : okColour();
    for (int i : kModeColouredValues) {
        setTextColour(m_txbCHact[i], valueColour);
        // The technician types the values the simulated alarms compare.
        m_txbCHact[i]->setReadOnly(!simulated);
    }
    setTextColour(m_txbTOLVANActTempAenable,
                  layout::tempAlarmStateColour(m_txbTOLVANActTempAenable->text(), simulated));
    ShowModeCommands(simulated);
    for (const char* name : kDeviceCommands)
        if (auto* item = findChild<QAction*>(QLatin1String(name))) item->setEnabled(!simulated);
}

// The light holds both its colours, the button face as its background and
// the green as its highlight, and a blink only changes which of the two fills
// it: a palette set at each progress step (a Save steps thousands of times)
// cost a fifth of the Save.
void frmM7310Chart::sensProgress(int value) {
    frmMsg::ShowLibraryProgress(value);
    if (m_sens && m_cancel.take()) m_sens->Cancel();
    const bool lit = m_picFlash->backgroundRole() == QPalette::Highlight;
    m_picFlash->setBackgroundRole(lit ? QPalette::Window : QPalette::Highlight);
}

void frmM7310Chart::resetFlash() {
    QPalette light = m_picFlash->palette();
    light.setColor(QPalette::Window, palette().color(QPalette::Button));
    light.setColor(QPalette::Highlight, kFlashColour);
    m_picFlash->setPalette(light);
    m_picFlash->setAutoFillBackground(true);
    m_picFlash->setBackgroundRole(QPalette::Window);
}

void frmM7310Chart::fileAction(const QString& text) {
    frmMsg::load().show();
    frmMsg::ShowLibraryText(text);
}

void frmM7310Chart::configureSensor() {
    if (!m_sens) return;
    bool metAnotherUnit = false;
    {
        frmM7310SensorConfig dialog(*m_sens, *m_settings, this);
        dialog.setModel(m_deviceVariant);
        dialog.exec();
        metAnotherUnit = dialog.metAnotherUnit();
    }
    // The window shows again what its unit holds; a dialog that met another
    // unit has said so, and a Read would only say it again.
    if (!metAnotherUnit) post(ActionCodes::ReadFromSensor, true);
}

void frmM7310Chart::openHelp() {
    AppPaths::openDocument(HelpPagePath(QStringLiteral("Support/help9.html")));
}

void frmM7310Chart::toggleComSet(bool checked) {
    // The item shows whether the start dialog comes up; its box says the
    // opposite.
    try {
        SaveStartDialogSwitch(checked);
    } catch (const VbError&) {
        Dialogs::current().messageBox(QStringLiteral("Error writing to registry"));
    }
}

}  // namespace ventora
