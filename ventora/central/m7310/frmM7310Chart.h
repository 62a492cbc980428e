#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "ventora/app/SensorWindow.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/WaitWindow.h"
#include "ventora/engine/WriteOutcome.h"
#include "ventora/kit/ActionTable.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace memlink {
class ISensMem;
}
namespace setstore {
class ISetFile;
}
namespace trimkit {
class ISensCalibration;
}
namespace histora {
class iLogger;
}

namespace ventora {

class frmComSet;
namespace kit {
class EditingRule;
class LabelPickers;
}  // namespace kit

// The main window of the M7310 central unit: its channel values, the alarm
// panel with levels, relay choices and alarm states, the display sequence and
// the output P0 choice. The window moves settings between the unit, the model
// SensorSettings and its controls (GetAllStaticValues, FormRead) and polls the
// live values (FormUpdate). Every value goes through the connection object SENS
// by the register-map key that the model gives for the protocol in use.
//
// Only one transfer runs on the line at a time: the library transfers let
// events run while they wait, and a level box that loses the focus then has
// its read-back queued until the running transfer has ended.
class frmM7310Chart : public SensorWindow {
    Q_OBJECT

public:
    explicit frmM7310Chart(QWidget* parent = nullptr);
    ~frmM7310Chart() override;

    bool FormUpdateInit() override;
    bool FormUpdate() override { return FormUpdate(false); }
    // Force is accepted for the callers' sake: every read of a poll is forced.
    bool FormUpdate(bool Force);
    void SimMode(bool SimOn) override;
    // The closing's: a value still being typed is held to its range. The
    // model and the image go with the window (a start makes them anew), so
    // nothing is copied into them, and a unit that stopped answering does
    // not hold the closing up.
    bool FormRead() override;
    bool FormRead(bool Force);
    bool GetAllStaticValues(bool Force);
    // GetAllStaticValues for a Read or a Load's read-back: every setting and
    // the serial number read from the unit, and shown only when they came
    // from the window's unit alone (ReadCameFromOwnUnit); false, with the
    // model, the boxes and the image as the reads left it, when they did
    // not. Raises "The unit is busy." while another transfer runs.
    bool ReadAllStaticValues(ReadFor action);

    bool Poll() override;
    void StopPoll() override;
    void Simulate() override;
    int PollPeriodMs() const override;
    bool PassesOver(const QString& status) const override;
    void AfterAction() override;

    // Writes one cell through SENS, read back and compared; false when the
    // unit did not confirm it.
    bool WriteToSensor(const QString& key, float value, bool Force);

    // The actions of the command loop. Each catches its own failures: false
    // with the reason in StatusText (empty when the technician declined).
    bool ActionSensorRead();
    bool ActionSensorWrite();
    bool ActionSettingsLoad();
    bool ActionSettingsSave();
    bool ActionCalTempZero();
    bool ActionCalTemp2Zero();
    bool ActionCalCO2Zero(int32_t Caltype);
    bool ActionCalWeightE();
    bool ActionCalWeightF();
    bool ActionLoggerGetData(int16_t intLogger);

    // The logger object of the last export; null before the first.
    histora::iLogger* Logger() const { return m_logger.get(); }
    setstore::ISetFile* FILE() const { return m_file.get(); }

    memlink::ISensMem* SENS() const { return m_sens.get(); }
    snsM7310& SensorSettings() { return *m_settings; }
    bool SimulatedMode() const { return m_simulatedMode; }
    int16_t DeviceVariant() const { return m_deviceVariant; }
    const QString& TempUnitText() const { return m_tempUnitText; }
    // True while a transfer of this window is on the line.
    bool TransferRunning() const { return m_transferDepth > 0; }

    // The design colours that carry state.
    static QColor okColour() { return {0, 255, 0}; }
    static QColor alarmColour() { return {255, 0, 0}; }
    static QColor errorColour() { return {255, 255, 0}; }
    static QColor panelColour() { return {84, 108, 141}; }
    static QColor idleStatusColour() { return {192, 192, 192}; }

protected:
    void RunActionMethod(int code) override;
    WriteCount WritesSent() override;
    // Send's settings, and the table or zero words of TEMP 1 and the CO2
    // zero. (TEMP 2 says so itself, and the weight calibrations write a
    // command, no part of a calibration.)
    QString ReachedText(int code, WriteReach reach) const override;
    UnlockedUnits::State UnitLockState() override;

private:
    class Transfer;
    struct StaticValues;
    // What GetAllStaticValues shows, read through SENS (Force: from the
    // unit; serialToo: its serial number as well, else as the image holds
    // it), and its showing in the model and the controls.
    StaticValues readStaticValues(bool Force, bool serialToo);
    void showStaticValues(const StaticValues& values);

    // The kit's editing rule, pickers and action table for this window's
    // controls and codes.
    void followKit();
    void fillActionTable();

    void buildMenus();
    void buildChannels(QWidget* central);
    void buildAlarmPanel(QWidget* central);
    void buildGeneralPanels(QWidget* central);

    void InitSimulatedValues();
    // Shows the model's temperature units on the labels. Mode 1 (to C) and
    // 2 (to F) also show the temperature boxes, shown so far by the case
    // bytes shownCase1 (TEMP 1) and shownCase2 (TEMP 2), by the model's cases.
    void ApplyTemperatureUnit(int16_t Mode, int32_t shownCase1 = 0, int32_t shownCase2 = 0);
    // The live values the last poll read, by the case words; shown only once
    // both are known, so a value never shows without its unit and decimals.
    void showLiveValues();
    // Ticks the relay boxes from the model's relay words.
    void showRelays();
    void HideTemp2Channel();
    void HideWeightChannel();
    int32_t read(const QString& key, bool force);

    void connectMenus();
    // Shows the wait window as every wait text of this window is shown.
    void showWait(const QString& text, bool noProgressBar = false);
    // Posts a code, with the wait window "Please wait" first when asked.
    void post(int code, bool wait);
    void postClose();
    void applyModeLook(bool simulated);
    bool calibrateWeight(int32_t command, const QString& question, const QString& done);
    // Why the unit offers no TEMP 1 calibration.
    QString noTemperatureSensor();
    bool waitForWeightCalibration();
    // Each transfer's progress toggles picFlash; after a poll or an action
    // it goes back to the button face.
    void sensProgress(int value);
    void resetFlash();
    void fileAction(const QString& text);
    void configureSensor();
    void openHelp();
    void toggleComSet(bool checked);

    void relayBoxClicked(int relay, int box);
    void displayModeChosen(int channel);
    void temperatureUnitChosen(bool celsius);
    // A weight level box takes, above zero, what its cell holds once the
    // hysteresis is added.
    void keepWeightLevelInRange(int level, const QString& caption);
    // The case byte that converts level box `level`.
    int32_t levelCase(int level) const;
    void levelBoxLeft();
    void runQueuedLevelEdit();
    void showStatus(int box, int32_t nibble, bool alarm);

    std::unique_ptr<memlink::ISensMem> m_sens;
    std::unique_ptr<trimkit::ISensCalibration> m_cal;
    std::unique_ptr<setstore::ISetFile> m_file;
    std::unique_ptr<snsM7310> m_settings;
    bool m_simulatedMode = false;
    int16_t m_deviceVariant = 0;
    QString m_tempUnitText;
    int16_t m_pickedDisplaySlot = 0;
    // The output-P0 cell as last read; sent back as it was while the box
    // still says what it said.
    int32_t m_p0Held = snsM7310::TWAonP0Value();
    int m_transferDepth = 0;
    // The last Send stopped before its last setting; or it stopped after
    // the unit acknowledged the write of its last setting (its read-back,
    // its lock or the read that checks it failed), every setting written.
    bool m_settingsLeftUnsent = false;
    bool m_everySettingWritten = false;
    bool m_levelEditQueued = false;
    // Since the model was made: the case words read, the live values polled.
    bool m_casesKnown = false;
    bool m_valuesPolled = false;
    bool m_inSimMode = false;
    std::unique_ptr<histora::iLogger> m_logger;
    CancelRelay m_cancel;

    std::array<QFrame*, 7> m_pctChannel{};
    std::array<QLineEdit*, 7> m_txbCHact{};
    std::array<QLabel*, 8> m_lblCH_Name{};
    std::array<QLabel*, 7> m_lblCH_Type{};
    QGroupBox* m_pctTolvan = nullptr;
    std::array<QLabel*, 9> m_lblTolvanRow{};
    std::array<QLineEdit*, 9> m_txbTolvanLevel{};
    std::array<QLabel*, 9> m_lblFTolvanunit{};
    std::array<QLineEdit*, 9> m_txbStatus{};
    std::array<QCheckBox*, 10> m_cbxTolvanrelay{};
    std::array<QCheckBox*, 10> m_cbxTolvanrelay2{};
    QLineEdit* m_txbTOLVANActTempAenable = nullptr;
    QCheckBox* m_cbxTWAonP0 = nullptr;
    QLineEdit* m_txbID = nullptr;
    QLineEdit* m_txbSN = nullptr;
    std::array<QLabel*, 4> m_lblDisplayMode{};
    QPushButton* m_btnReadFromSensor = nullptr;
    QPushButton* m_btnSendToSensor = nullptr;
    QPushButton* m_btnClose = nullptr;
    QCheckBox* m_cbxSimulated = nullptr;
    QFrame* m_picFlash = nullptr;
    QMenu* m_mDisplayModes = nullptr;
    QMenu* m_mTempUnit = nullptr;
    kit::EditingRule* m_editing;
    kit::LabelPickers* m_pickers;
    kit::ActionTable m_actions;
};

}  // namespace ventora
