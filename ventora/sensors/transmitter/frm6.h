#pragma once

#include <QString>
#include <array>
#include <functional>

#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/TransferFunctions.h"
#include "ventora/sensors/transmitter/model/DigitalTrigger.h"
#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ventora::transmitter {

class FunctionShapeWidget;

// The window of the platform-6 transmitter-controllers, variants 0..5. It has
// no device model of its own: every control is bound to cells of the EEPROM
// image, FormUpdate shows them and FormRead writes them back. The layout
// follows the connected device (FormUpdateInit): channel rows and channel
// menus from the channels it has, panels by its variant, output order by its
// firmware build.
//
// The shared frame (SensorFrame) runs the device actions, posting, the
// simulated check box, the channel and ID boxes and help; this class gives it
// the window's own procedures and its policy row.
//
// The class is spread over several files, one per concern: frm6.cpp
// (construction, the frame's procedures, the policy row),
// frm6Layout.cpp (controls and their placement by variant), frm6Live.cpp
// (live values), frm6MemoryMap.cpp (FormUpdate and FormRead), plus the
// files of the panels' own computations and handlers.
class frm6 : public sensors::SensorFrame {
    Q_OBJECT

public:
    explicit frm6(QWidget* parent = nullptr);
    ~frm6() override;

    // ---- The program's window contract (frm6.cpp) ----
    bool FormUpdateInit() override;
    bool FormUpdate() override;
    void SimMode(bool SimOn) override;
    bool FormRead() override;

    // Codes 15 and 16: the direct change of the VAV output (ChangeVavOutput).
    void RunOwnAction(int code) override;
    void AfterSuccessfulRead() override;
    void AfterSuccessfulSend() override;

    // ---- Live values (frm6Live.cpp) ----
    // Reads and shows every shown channel and the variant's outputs; false
    // when a transfer failed (the device is then taken as lost).
    bool FormUpdateM() override;

    // ---- Function outputs (frm6MemoryMap.cpp) ----
    void FunkTypeUpdate(int Index, bool NextPict, bool PosSign, bool PosSlope);
    // The slope flag when slope, the sign flag when sign (sign wins), else 0.
    uint8_t FunkTypeRead(int Index, bool slope, bool sign) const;
    float GetFunkResult(float FunkNr, float input) const;
    // The shape number shown by a function panel (the last visible picture).
    int VisibleShape(int Index) const;
    bool RoutedToDigitalOutput(int Index) const;

    // ---- Window state shared by the panels ----
    // A and B points of P1..P6 in engineering units (element 0 unused).
    FunctionPoints& Functions() { return m_functions; }
    const FunctionPoints& Functions() const { return m_functions; }
    float TriggerLevelPercent = 0.0f;

    // ---- Computations of the variant panels, installed by their owners ----
    // Writes the VAV default table before the VAV panel's own cells (variant 1).
    std::function<void()> WriteVavDefaults;
    // The jumper boxes from FunctionA/B and TriggerLevelPercent, and back
    // (variant 3).
    std::function<void()> ShowJumperBoxes;
    std::function<void()> DeriveJumperFunctions;

    // ---- Controls (built in frm6Layout.cpp) ----
    static constexpr int RowCount = 7;
    static constexpr int FunctionCount = 6;
    static constexpr int OutputCount = 4;

    struct ChannelRow {
        QFrame* pctChannel = nullptr;
        QLabel* lblCH_Name = nullptr;
        QLineEdit* txbCHact = nullptr;
        QLabel* lblCH_Type = nullptr;
    };
    struct FunctionPanel {
        QFrame* pctFunction = nullptr;
        QLabel* lblFunctionName = nullptr;
        QLabel* lblFchannel = nullptr;
        QLineEdit* txbFa = nullptr;
        QLineEdit* txbFb = nullptr;
        QLabel* lblFaUnit = nullptr;
        QLabel* lblFbUnit = nullptr;
        std::array<FunctionShapeWidget*, ShapeCount> shapes{};
        std::array<QCheckBox*, OutputCount> cbxFout{};  // cbxFout1..cbxFout4
    };
    struct OutputPanel {
        QFrame* pctOut = nullptr;
        QLabel* lblOutName = nullptr;
        QFrame* pctOut6 = nullptr;
        QRadioButton* optOut6Analog = nullptr;
        QRadioButton* optOut6Digital = nullptr;
        QRadioButton* optOut6TMO = nullptr;
        QCheckBox* cbxOut6Invert = nullptr;
        QLineEdit* txbOutIntTime = nullptr;
        QLineEdit* txbOutBaseLine = nullptr;
        QLineEdit* txbOutOut = nullptr;
    };

    const ChannelRow& row(int k) const { return m_rows.at(static_cast<size_t>(k)); }
    const FunctionPanel& function(int i) const {
        return m_functionPanels.at(static_cast<size_t>(i));
    }
    const OutputPanel& output(int k) const { return m_outputs.at(static_cast<size_t>(k)); }

    // General panel
    QFrame* pctGeneral = nullptr;
    QLineEdit* txbSN = nullptr;
    QLineEdit* txbID = nullptr;
    QFrame* pctDisplay6 = nullptr;
    std::array<QLabel*, 4> lblDisp{};
    // Channel panel
    QFrame* pctChannels = nullptr;
    QCheckBox* cbxSimulatedBox = nullptr;
    // Digital output SW2
    QFrame* pctD = nullptr;
    QLabel* lblDigName = nullptr;
    QCheckBox* cbxDigActive = nullptr;
    QLineEdit* txbDigLevel = nullptr;
    FunctionShapeWidget* pctDigPSign = nullptr;
    FunctionShapeWidget* pctDigNSign = nullptr;
    std::array<QCheckBox*, OutputCount> cbxDigout{};
    // Digital trigger SW1
    QFrame* pctDT = nullptr;
    QLabel* lblDigTName = nullptr;
    QPushButton* btnDigTrig = nullptr;
    QLineEdit* txbDigTlevel = nullptr;
    QLineEdit* txbDigTtime = nullptr;
    QLabel* lblDigTunit = nullptr;
    FunctionShapeWidget* pctDigTPsign = nullptr;
    FunctionShapeWidget* pctDigTNsign = nullptr;
    QFrame* linDigTPsign = nullptr;
    QFrame* linDigTNsign = nullptr;
    std::array<QCheckBox*, OutputCount> cbxDigTout{};
    // VAV controller (variant 1)
    QFrame* pctSetpV1 = nullptr;
    QLineEdit* txbSetPV1CO2 = nullptr;
    QLineEdit* txbSetPV1Temp = nullptr;
    QFrame* pctOutV1VAV = nullptr;
    QLabel* lblOutV1NameVAV = nullptr;
    QLineEdit* txbOutV1IntTimeVAV = nullptr;
    QLineEdit* txbOutV1OutVAV = nullptr;
    QLineEdit* txbUseMin = nullptr;
    QLineEdit* txbUseMax = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QFrame* linAndra = nullptr;  // objectName "linÄndra"
    QFrame* pctOutV1 = nullptr;
    QLabel* lblOutV1Name = nullptr;
    QLineEdit* txbOutV1IntTime = nullptr;
    QLineEdit* txbOutV1Out = nullptr;
    QRadioButton* optV1SlopeNeg = nullptr;
    QRadioButton* optV1SlopePos = nullptr;
    // Range jumpers (variant 3): A1, A2, B, C, D1, D2, E, F, G1, G2, I, K
    QFrame* pct6v3Settings = nullptr;
    std::array<QLineEdit*, 3> txb6v3AN{};
    std::array<QLineEdit*, 12> txb6v3Jumper{};
    QLineEdit* jumperBox(const char* suffix) const;
    // Sequential control (variant 4)
    QFrame* pctSecCont = nullptr;
    QLineEdit* txbV4SetPtemp = nullptr;
    QLineEdit* txbV4SetPCO2 = nullptr;
    QLineEdit* txbV4PrangeVentTemp = nullptr;
    QLineEdit* txbV4PrangeCoolTemp = nullptr;
    QLineEdit* txbV4PrangeVentCO2 = nullptr;
    QLineEdit* txbV4MinVent = nullptr;
    QLineEdit* txbV4Out1Out = nullptr;
    QLineEdit* txbV4Out2Out = nullptr;
    // Buttons and menus
    QPushButton* btnRead = nullptr;
    QPushButton* btnSend = nullptr;
    QMenu* mChannels = nullptr;
    std::array<QAction*, 14> mCHannel{};
    QMenu* mFChannels = nullptr;
    std::array<QAction*, 12> mFchannel{};
    QMenu* mTimeUnits = nullptr;
    QAction* mTimeUnitMin = nullptr;
    QAction* mTimeUnitSec = nullptr;
    QMenu* mTempUnit = nullptr;
    QMenu* mDisplayModes = nullptr;
    QAction* mTWAreset = nullptr;

    // ---- Panels, simulation, controls and text-box rules ----
    // (frm6Vav.cpp, frm6Jumper.cpp, frm6Simulation.cpp, frm6Controls.cpp,
    // frm6TextBoxRules.cpp)
    // Connects the handlers of the buttons, check boxes, option buttons,
    // pictures, pickers and setting boxes, and installs the panels'
    // computations into the memory map.
    void ConnectPanelHandlers();
    // The direct change of the VAV output to the percent of the maximum or
    // minimum box (codes 15 and 16).
    void ChangeVavOutput(bool isTxbMax);
    // A step button beside the VAV maximum or minimum.
    void StepVavLimit(bool isTxbMax, bool up);
    // The jumper panel's commit of a box: FormRead (the letter plays no part).
    void Read6v3(int Letter);
    // The outputs from the typed channel values, after one step of a running
    // trigger.
    void Simulate() override;
    // Held back while a channel value box is being edited.
    bool SimulateDue() const override;
    void btnDigTrig_Click();
    bool TrigRunning() const { return m_trigger.running(); }
    // What the simulation reads of the window.
    TransmitterSimulation::Inputs SimulationInputs() const;

private:
    // ---- Layout (frm6Layout.cpp) ----
    void buildMenus();
    void buildGeneral(QWidget* central);
    void buildChannels(QWidget* central);
    void buildFunctions(QWidget* central);
    void buildOutputs(QWidget* central);
    void buildDigital(QWidget* central);
    void buildVariantPanels(QWidget* central);
    void layChannelMenusAndRows();
    void layVariant(int variant, int config);
    void placeOutputBoxes(bool swapped, bool fourth);
    void computeJumperRanges();

    // ---- Memory map (frm6MemoryMap.cpp) ----
    void updateOutputs();
    void updateFunctions();
    void updateDigital();
    void updateVavPanel(int config);
    void updateJumperPanel();
    void updateSequentialPanel();
    void readFunctions();
    void readDigital();
    void readOutputs();
    void readVavPanel(int config);
    void readJumperPanel();
    void readSequentialPanel();
    // The channel item whose caption a label shows; current when its caption
    // matches, else the first shown item that matches, else any; -1 for none.
    static int itemOfCaption(QAction* const* items, int count, const QString& caption, int current);

    std::array<ChannelRow, RowCount> m_rows{};
    std::array<FunctionPanel, FunctionCount> m_functionPanels{};
    std::array<OutputPanel, OutputCount> m_outputs{};
    FunctionPoints m_functions;

    // ---- Panels, simulation, controls and text-box rules ----
    void connectVavPanel();
    void connectJumperPanel();
    void connectControls();
    void connectTextBoxes();
    void connectVavLimitBox(QLineEdit* box, bool isTxbMax);
    void leaveVavLimitBox(QLineEdit* box, bool isTxbMax);
    void flipSign(FunctionShapeWidget* shown, FunctionShapeWidget* hidden, QLineEdit* box,
                  const QString& text);
    void chooseFunctionChannel(int i);
    void animateTrigger();
    DigitalTrigger m_trigger;
};

}  // namespace ventora::transmitter
