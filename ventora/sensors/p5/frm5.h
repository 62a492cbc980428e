#pragma once

#include <QColor>
#include <QString>
#include <array>

#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/p5/TriggerRun.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace ventora {

namespace sensors::p5 {
class LineControl;
class ShapePicture;
class TriggerPicture;
}  // namespace sensors::p5

// The window of the platform-5 sensor with five output functions P1..P5, two
// analogue outputs, a digital trigger, a display mode and a shift button.
// Every setting lives in the device's RAM; the window moves it between its
// controls and the RAM image (FormRead, FormUpdate) through the encodings of
// P5Map, shows the 2-second poll (FormUpdateM) and, in simulated mode,
// computes its outputs from typed channel values (SimulateOutputs). The
// device actions, posting, editing and pickers are the shared frame's.
class frm5 : public sensors::SensorFrame {
    Q_OBJECT

public:
    explicit frm5(QWidget* parent = nullptr);

    bool FormUpdateInit() override;
    bool FormUpdate() override;
    bool FormRead() override;
    bool FormUpdateM() override;
    void SimMode(bool SimOn) override;

    // The command loop's simulated pass: while a trigger runs, one step of
    // its animation and the outputs again; otherwise nothing.
    void Simulate() override;

    // The outputs from the typed channel values, functions and trigger.
    void SimulateOutputs();

    // The shape picture of function i on show, -1 for none.
    int VisibleShape(int i) const;
    // Shows the shape the flags choose (next false) or the next shape of the
    // function's kind (next true).
    void FunkTypeUpdate(int i, bool next, bool posSign, bool posSlope);
    bool TriggerRunning() const { return m_trigger.running(); }

    static QColor yellow() { return {255, 255, 0}; }
    static QColor green() { return {0, 255, 0}; }

private:
    void buildMenus();
    void buildGeneral(QWidget* central);
    void buildChannels(QWidget* central);
    void buildFunction(QWidget* central, int i);
    void buildOutput(QWidget* central, int j);
    void buildTrigger(QWidget* central);

    void connectEditing();
    void channelPicked();
    void tempUnitPicked();
    void shapeClicked(int i);
    void fireTrigger();
    void animateTrigger();
    void signPictureClicked(bool positive);
    bool functionIsDigital(int i) const;
    int channelIndexOfCaption(const QString& caption) const;
    int displayModeOfCaption(const QString& caption) const;

    sensors::p5::TriggerRun m_trigger;

    QLineEdit* m_txbSN = nullptr;
    QLineEdit* m_txbID = nullptr;
    QLabel* m_lblDisplayMode = nullptr;
    QLabel* m_lblShiftb = nullptr;
    QLineEdit* m_txbShiftBamount = nullptr;
    QLabel* m_lblShiftb_Type = nullptr;

    QGroupBox* m_pctChannels = nullptr;
    std::array<QFrame*, 5> m_pctChannel{};
    std::array<QLabel*, 5> m_lblCH_Name{};
    std::array<QLineEdit*, 5> m_txbCHact{};
    std::array<QLabel*, 5> m_lblCH_Type{};
    QCheckBox* m_cbxSimulated = nullptr;

    std::array<QLabel*, 5> m_lblFchannel{};
    std::array<QLineEdit*, 5> m_txbFa{};
    std::array<QLineEdit*, 5> m_txbFb{};
    std::array<QLabel*, 5> m_lblFaUnit{};
    std::array<QLabel*, 5> m_lblFbUnit{};
    std::array<QCheckBox*, 5> m_cbxFout1{};
    std::array<QCheckBox*, 5> m_cbxFout2{};
    std::array<std::array<sensors::p5::ShapePicture*, 10>, 5> m_shapes{};

    std::array<QRadioButton*, 2> m_optOut5V{};
    std::array<QRadioButton*, 2> m_optOut5mA{};
    std::array<QRadioButton*, 2> m_optOut5Digital{};
    std::array<QLineEdit*, 2> m_txbOutBaseLine{};
    std::array<QLineEdit*, 2> m_txbOutIntTime{};
    std::array<QLineEdit*, 2> m_txbOutOut{};
    // "Base line", "Int time" and their "%" and "s" of each output.
    std::array<std::array<QLabel*, 4>, 2> m_outCaptions{};

    QPushButton* m_btnDigTrig = nullptr;
    sensors::p5::TriggerPicture* m_pctDigTPsign = nullptr;
    sensors::p5::TriggerPicture* m_pctDigTNsign = nullptr;
    sensors::p5::LineControl* m_linDigTPsign = nullptr;
    sensors::p5::LineControl* m_linDigTNsign = nullptr;
    sensors::p5::LineControl* m_refPsign = nullptr;
    sensors::p5::LineControl* m_refNsign = nullptr;
    QLineEdit* m_txbDigTlevel = nullptr;
    QLineEdit* m_txbDigTtime = nullptr;
    QLabel* m_lblDigTunit = nullptr;
    QCheckBox* m_cbxDigTout1 = nullptr;
    QCheckBox* m_cbxDigTout2 = nullptr;

    QMenu* m_mTempUnit = nullptr;
    QMenu* m_mChannels = nullptr;
    QMenu* m_mDisplayModes = nullptr;
    QMenu* m_mTimeUnits = nullptr;
    std::array<QAction*, 5> m_mCHannel{};
    std::array<QAction*, 5> m_mDisplayMode{};
    QAction* m_mTimeUnitMin = nullptr;
    QAction* m_mTimeUnitSec = nullptr;
    QAction* m_mTWAreset = nullptr;
};

}  // namespace ventora
