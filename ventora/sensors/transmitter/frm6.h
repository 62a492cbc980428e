#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/ChannelMenus.h"
#include "ventora/sensors/transmitter/HeldImageCells.h"
#include "ventora/sensors/transmitter/TransferFunctions.h"
#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QPushButton;

namespace ventora::transmitter {

class ChannelPanel;
class DigitalOutputPanel;
class FunctionPanel;
class GeneralPanel;
class JumperSettingsPanel;
class OutputPanel;
class SequentialPanel;
class SetPointPanel;
class TemperatureOutputPanel;
class TriggerPanel;
class VavOutputPanel;

// The window of the platform-6 transmitter-controllers, variants 0..5. It has
// no device model of its own: every control is bound to cells of the EEPROM
// image, FormUpdate shows them and FormRead writes them back. The layout
// follows the connected device (FormUpdateInit): channel rows and channel
// menus from the channels it has, panels by its variant, output order by its
// firmware build.
//
// Each panel owns its controls and its cells (GeneralPanel, ChannelPanel,
// FunctionPanel P1..P6, OutputPanel Out 1..4, TriggerPanel SW1,
// DigitalOutputPanel SW2, SetPointPanel, VavOutputPanel and
// TemperatureOutputPanel of the VAV controller, JumperSettingsPanel,
// SequentialPanel); the window builds the menus, places the panels by
// variant, runs them in the order the cells need, and gives the text boxes
// their editing rules. Controls are found by their objectNames.
//
// The shared frame (SensorFrame) runs the device actions, posting, the
// simulated check box, the channel and ID boxes and help; this class gives it
// the window's own procedures and its policy row.
class frm6 : public sensors::SensorFrame {
    Q_OBJECT

public:
    static constexpr int RowCount = 7;
    static constexpr int FunctionCount = 6;
    static constexpr int OutputCount = 4;

    explicit frm6(QWidget* parent = nullptr);
    ~frm6() override;

    // ---- The program's window contract ----
    bool FormUpdateInit() override;
    bool FormUpdate() override;
    void SimMode(bool SimOn) override;
    bool FormRead() override;
    // Reads and shows every shown channel and the variant's outputs; false
    // when a transfer failed (the device is then taken as lost).
    bool FormUpdateM() override;

    // Codes 15 and 16: the direct change of the VAV output.
    void RunOwnAction(int code) override;
    // A refused direct change leaves its limit box as it was.
    void ActionRefused(int code) override;
    // A read keeps the change marker while the unit's VAV output is still in
    // a test position; a send ends it.
    void AfterSuccessfulRead() override;
    void AfterSuccessfulSend() override;
    // Leaving while the VAV output is in a test position asks whether to send
    // the limits first; the unit would otherwise stay at the tested percent.
    bool ReadyToClose() override;

    // ---- Function outputs ----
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
    float& TriggerLevelPercent() { return m_triggerLevelPercent; }

    // ---- Computations of the variant panels ----
    // Writes the VAV default table before the VAV panel's own cells (variant 1).
    std::function<void()> WriteVavDefaults;
    // The jumper boxes from FunctionA/B and TriggerLevelPercent, and back
    // (variant 3).
    std::function<void()> ShowJumperBoxes;
    // False when the jumper panel refuses its values (it has said why).
    std::function<bool()> DeriveJumperFunctions;

    // ---- Simulation ----
    // The outputs from the typed channel values, after one step of a running
    // trigger.
    void Simulate() override;
    // Held back while a channel value box is being edited.
    bool SimulateDue() const override;
    bool TrigRunning() const;
    // What the simulation reads of the window.
    TransmitterSimulation::Inputs SimulationInputs() const;

    // The jumper panel's commit of a box: FormRead (the letter plays no part).
    // False when the panel refused the set and nothing was written.
    bool Read6v3(int Letter);

protected:
    void showEvent(QShowEvent* event) override;
    // The closing sequence hides the window; the program opens it again on
    // whatever unit it finds next.
    void hideEvent(QHideEvent* event) override;

private:
    // The panels' write-back of the controls into the image, as a send or a
    // commit runs it before the held cells are put back. False, with nothing
    // written, when a panel refuses what its boxes hold.
    bool writeControlsToImage(bool quietly = false);
    // Tells the technician what the refresh found, now or once the window
    // is on screen.
    void tell(const QString& notice);
    void rememberHeldCells();

    // ---- Layout (frm6Layout.cpp) ----
    void buildMenus();
    void buildPanels(QWidget* central);
    void layVariant(int variant, int config);
    void orderOutputBoxes(bool swapped, bool fourth);
    void connectPanels();

    // ---- Text-box rules (frm6TextBoxRules.cpp) ----
    void connectTextBoxes();

    ChannelMenus m_menus{this};
    GeneralPanel* m_general = nullptr;
    ChannelPanel* m_channels = nullptr;
    std::array<FunctionPanel*, FunctionCount> m_functionPanels{};
    std::array<OutputPanel*, OutputCount> m_outputs{};
    TriggerPanel* m_trigger = nullptr;
    DigitalOutputPanel* m_digital = nullptr;
    SetPointPanel* m_setPoints = nullptr;
    VavOutputPanel* m_vavOutput = nullptr;
    TemperatureOutputPanel* m_temperatureOutput = nullptr;
    JumperSettingsPanel* m_jumpers = nullptr;
    SequentialPanel* m_sequential = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_send = nullptr;

    FunctionPoints m_functions;
    float m_triggerLevelPercent = 0.0f;
    HeldImageCells m_held;
    QString m_noticeOnShow;
};

}  // namespace ventora::transmitter
