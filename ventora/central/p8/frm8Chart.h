#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ventora/app/SensorWindow.h"
#include "ventora/central/p8/P8Exchange.h"
#include "ventora/engine/WaitWindow.h"
#include "ventora/engine/WriteOutcome.h"
#include "ventora/kit/ActionTable.h"
#include "ventora/kit/SettingRange.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace memlink2 {
class ISensMem;
}
namespace setstore2 {
class ISetFile;
}
namespace trimkit2 {
class ISensCalibration;
class voCalProcedure;
}  // namespace trimkit2

namespace ventora {

class frmComSet;
namespace kit {
class EditingRule;
class LabelPickers;
}  // namespace kit

// What sets the two variants of the platform-8 central unit's window apart.
struct P8Variant {
    int number;
    const char* windowName;
    // The weight channel: its value box, its display choice, its
    // calibrations and the logger menu.
    bool weight;
    const char* co2MenuCaption;

    static const P8Variant& One();
    static const P8Variant& Two();
};

// The window of the platform-8 central unit, both variants: frm8Chart
// (variant 1) and frm8_2Chart (variant 2, with the weight channel). It reaches
// the unit through the older library builds: the connection object SENS for
// every cell, CAL for calibrations, FILE for settings files; the TWA reset
// alone goes through the program's own protocol.
//
// Writing is two-step: FormRead puts the controls into SENS's memory image
// as program values, and the send action transfers every changed EEPROM byte.
class frm8Chart : public SensorWindow {
    Q_OBJECT

public:
    explicit frm8Chart(const P8Variant& variant, QWidget* parent = nullptr);
    ~frm8Chart() override;

    const P8Variant& variant() const { return m_variant; }

    bool FormUpdateInit() override;
    bool FormUpdate() override { return FormUpdate(false); }
    bool FormUpdate(bool Force);
    bool FormUpdateM(bool Force);
    // Raises the first failure (VbError) to the caller.
    bool FormRead() override;
    void SimMode(bool SimOn) override;
    void Simulate() override;

    bool Poll() override;
    void StopPoll() override;
    bool PassesOver(const QString& status) const override;
    void AfterAction() override;

    bool ActionSensorRead();
    bool ActionFormUpdate();
    bool ActionSensorWrite();
    bool ActionSettingsLoad();
    bool ActionSettingsSave();
    bool ActionCalTempZero();
    bool ActionCalCO2Zero(int32_t Caltype);
    bool ActionCalCO2span();
    bool ActionTWAReset();
    bool ActionCalWeightE();
    bool ActionCalWeightF();
    bool ActionLoggerGetData() { return true; }
    bool ActionLoggerCheckTime() { return true; }
    bool ActionLoggerSetTime() { return true; }
    bool ActionLoggerReset() { return true; }
    bool ActionSensorReadM();

    memlink2::ISensMem* SENS() const { return m_sens.get(); }
    trimkit2::ISensCalibration* CAL() const { return m_cal.get(); }
    setstore2::ISetFile* FILE() const { return m_file.get(); }
    bool FirstUpdateDone() const { return m_firstUpdateDone; }

    // How long the unit has to finish a weight calibration.
    static constexpr int kWeightCalibrationMs = 5000;
    static constexpr const char* kCalibrationError = "Calibration error";
    static constexpr const char* kRelayLimitText =
        "Only 3 channels can be chosen at the same time for each relay";

    static QColor okColour() { return {0, 255, 0}; }
    static QColor alarmColour() { return {255, 0, 0}; }
    static QColor yellowColour() { return {255, 255, 0}; }
    static QColor panelColour() { return {84, 108, 141}; }
    static QColor idleStatusColour() { return {192, 192, 192}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RunActionMethod(int code) override;
    WriteCount WritesSent() override;
    UnlockedUnits::State UnitLockState() override;

private:
    // The kit's editing rule, pickers and action table for this window's
    // controls and codes.
    void followKit();
    void buildMenus();
    void buildChannels(QWidget* central);
    void buildAlarmPanel(QWidget* central);
    void buildGeneralPanels(QWidget* central);
    QAction* poster(QMenu* menu, const char* name, const QString& caption, int code,
                    bool pleaseWait);
    void post(int code, bool pleaseWait);

    int32_t cell(const QString& key, bool force);
    void setCell(const QString& key, int32_t value);
    void closePort();
    bool fahrenheit() const;
    // What a level of the kind takes: what its cell holds, as the window
    // shows it, in unit.
    kit::SettingRange levelRange(P8Exchange::LevelKind kind, const QString& caption,
                                 const QString& unit) const;
    // What a calibration gas takes: a concentration above 0 in the % of the
    // CO2 levels, up to what the unit's CO2 table reaches.
    kit::SettingRange gasRange(const QString& caption);
    // The gas the technician types for a calibration, held to gasRange; none
    // when given up, and none with the range in StatusText when refused.
    std::optional<double> askGas(const QString& prompt, const QString& caption);
    bool calibrateWeight(int32_t command);
    bool runCalibration(const QString& key);
    // Runs a calibration procedure. A failure after some of its writes
    // reached the unit is told with the text interrupted first.
    // Runs a calibration; when it fails after some of its writes may have
    // reached the unit, the failure says so in interrupted's words.
    void runProcedure(trimkit2::voCalProcedure& procedure,
                      const std::function<QString(WriteReach)>& interrupted);
    // The write frames sent through the connection object so far.
    WriteCount written();
    void showAlarm(int row, bool alarm);

    void relayBoxClicked(int relay, int box);
    void temperatureUnitChosen(bool fahrenheit);
    void idBoxLeft();
    void editDone();
    bool readControls();
    void comSetClicked();
    void helpClicked();
    void onSensAction(const QString& text);
    void onFileAction(const QString& text);
    void onSensProgress(int value);

    const P8Variant& m_variant;
    std::unique_ptr<memlink2::ISensMem> m_sens;
    std::unique_ptr<trimkit2::ISensCalibration> m_cal;
    std::unique_ptr<setstore2::ISetFile> m_file;
    CancelRelay m_cancel;
    bool m_firstUpdateDone = false;
    QString m_idBeforeEdit;

    std::array<QLineEdit*, 6> m_txbCHact{};
    std::array<QLabel*, 6> m_lblCH_Type{};
    std::array<QLineEdit*, 5> m_txbTolvanLevel{};
    std::array<QLabel*, 5> m_lblFTolvanunit{};
    std::array<QLineEdit*, 5> m_txbStatus{};
    std::array<QCheckBox*, 6> m_cbxTolvanrelay{};
    std::array<QCheckBox*, 6> m_cbxTolvanrelay2{};
    std::array<QLabel*, 4> m_lblDisplayMode{};
    std::array<QLabel*, 4> m_lblDisp{};
    QLineEdit* m_txbTOLVANActTempAenable = nullptr;
    QCheckBox* m_cbxTWAonP0 = nullptr;
    QLineEdit* m_txbSN = nullptr;
    QLineEdit* m_txbID = nullptr;
    QCheckBox* m_cbxSimulated = nullptr;
    QPushButton* m_btnReadFromSensor = nullptr;
    QPushButton* m_btnSendToSensor = nullptr;
    QPushButton* m_Command1 = nullptr;
    QMenu* m_mTempUnit = nullptr;
    QMenu* m_mChannels = nullptr;
    QMenu* m_mDisplayModes = nullptr;
    kit::EditingRule* m_editing;
    kit::LabelPickers* m_pickers;
    kit::ActionTable m_actions;
};

}  // namespace ventora
