/*
 * Builds the platform-6 transmitter window and runs its part of the frame's contract: the direct
 * change of the VAV output, closing, deferred notices, the function outputs and the simulation.
 * The constructor creates the menus and panels, then connects the frame's controls, the panels and
 * the text boxes, so each connection finds widgets that already exist. Action codes for the VAV
 * maximum and minimum go to VavOutputPanel. A read or send clears its change marker, and
 * ReadyToClose asks before leaving while that marker shows. Simulate steps the trigger, collects
 * inputs from the channel, function, output, trigger and digital panels, and shows one result per
 * output.
 */
#include "ventora/sensors/transmitter/frm6.h"

#include <QHideEvent>
#include <QTimer>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/sensors/frame/WindowPolicies.h"
#include "ventora/sensors/transmitter/ChannelPanel.h"
#include "ventora/sensors/transmitter/DigitalOutputPanel.h"
#include "ventora/sensors/transmitter/FunctionPanel.h"
#include "ventora/sensors/transmitter/GeneralPanel.h"
#include "ventora/sensors/transmitter/JumperSettingsPanel.h"
#include "ventora/sensors/transmitter/OutputPanel.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/SequentialPanel.h"
#include "ventora/sensors/transmitter/SetPointPanel.h"
#include "ventora/sensors/transmitter/TriggerPanel.h"
#include "ventora/sensors/transmitter/VavOutputPanel.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {

// The two action codes the window handles itself. RunOwnAction and ActionRefused turn them into
// the VAV panel's flag: true for the maximum, false for the minimum.
constexpr int VavFromMaximum = ActionCodes::VAVMaxChanged;
constexpr int VavFromMinimum = ActionCodes::VAVMinChanged;

}  // namespace

// The order matters: buildPanels must create every panel before connectPanels dereferences its
// pointers. The frame connects its controls by objectName, so ConnectFrameControls runs after the
// menus and panels exist.
frm6::frm6(QWidget* parent) : SensorFrame(sensors::frm6Policy(), parent) {
    setObjectName(QStringLiteral("frm6"));
    setWindowTitle(CaptionFor(false));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setColours(central, QColor(), panelColour());
    setCentralWidget(central);
    buildMenus();
    buildPanels(central);
    // Starts at variant 0's size (9630 x 7215 twips); layVariant resizes the window once the
    // device's variant is known.
    resize(twips(0, 0, 9630, 7215).size());
    setChannelBoxCount(RowCount);
    ConnectFrameControls();
    connectPanels();
    connectTextBoxes();
}

frm6::~frm6() = default;

void frm6::connectPanels() {
    // ConfigByte is read each time the function is called, not when it is connected, so the
    // defaults follow the connected unit.
    WriteVavDefaults = [] { VavDefaults::GetInitSetVAV(static_cast<uint8_t>(ConfigByte())); };
    ShowJumperBoxes = [this] { m_jumpers->showPoints(); };
    DeriveJumperFunctions = [this] { return m_jumpers->derivePoints(); };
    m_menus.connectTo(*this);
    m_general->connectTo(*this);
    for (FunctionPanel* f : m_functionPanels) {
        // Function panel k asks output panel k whether that output is digital. k indexes
        // m_outputs, so it has to be below OutputCount (4).
        f->outputIsDigital = [this](int k) {
            return m_outputs[static_cast<size_t>(k)]->isDigital();
        };
        f->connectTo(*this);
    }
    for (OutputPanel* o : m_outputs) o->connectTo(*this);
    m_trigger->connectTo(*this);
    m_digital->connectTo(*this);
    m_vavOutput->connectTo(*this);
    m_setPoints->connectTo(*this);
    m_sequential->connectTo(*this);
    m_jumpers->connectTo(*this);
}

void frm6::SimMode(bool SimOn) {
    SimModeCommon(SimOn);
    m_trigger->setSimulated(SimOn);
    m_digital->setSimulated(SimOn);
}

void frm6::RunOwnAction(int code) {
    if (code == VavFromMaximum || code == VavFromMinimum)
        m_vavOutput->changeOutput(*this, code == VavFromMaximum);
}

void frm6::ActionRefused(int code) {
    if (code == VavFromMaximum || code == VavFromMinimum)
        m_vavOutput->changeRefused(code == VavFromMaximum);
}

void frm6::AfterSuccessfulRead() {
    // The marker stays only on a variant 1 unit whose refresh found the VAV output still in a test
    // position. Any other variant, or a unit not in a test position, hides it.
    if (GetVariant() != 1.0f || !m_vavOutput->inTestPosition()) m_vavOutput->hideChangeMarker();
}

void frm6::AfterSuccessfulSend() {
    m_vavOutput->hideChangeMarker();
}

// Returns whether the window may close. It closes at once when simulated or when no marker shows.
// No closes without sending. Yes sends first. Cancel, or dismissing the box, keeps the window
// open.
bool frm6::ReadyToClose() {
    if (isSimulated() || !m_vavOutput->changeMarkerShown()) return true;
    Common::ShowMessage(QString());
    const Dialogs::Answer answer = Dialogs::current().messageBox(
        QStringLiteral("The unit's VAV output is still in a test position. Send the limits "
                       "shown to the sensor before leaving?"),
        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question, UserSettings::applicationName());
    if (answer == Dialogs::Answer::No) return true;
    if (answer != Dialogs::Answer::Yes) return false;
    // After Yes the window closes only if the send left no status text and hid the marker.
    RunAction(ActionCodes::SendToSensor);
    // A failed send leaves its text for the command loop to show, and the
    // window open.
    return StatusText.isEmpty() && !m_vavOutput->changeMarkerShown();
}

// A visible window puts the notice into StatusText. A hidden one keeps it until showEvent, so it
// is not lost before start-up shows the window.
void frm6::tell(const QString& notice) {
    if (isVisible())
        StatusText = notice;
    else
        m_noticeOnShow = notice;
}

void frm6::hideEvent(QHideEvent* event) {
    SensorFrame::hideEvent(event);
    // Minimising hides it too, but only as the window system's own event.
    if (!event->spontaneous()) m_vavOutput->forgetLimits();
}

void frm6::showEvent(QShowEvent* event) {
    SensorFrame::showEvent(event);
    if (m_noticeOnShow.isEmpty()) return;
    // After the start-up has shown the window, so the message stands over it.
    QTimer::singleShot(0, this, [this] {
        // exchange empties the stored notice. If two shows queued two calls, the second finds it
        // empty and shows nothing.
        const QString notice = std::exchange(m_noticeOnShow, QString());
        if (!notice.isEmpty())
            Dialogs::current().messageBox(notice, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                          UserSettings::applicationName());
    });
}

bool frm6::Read6v3(int /*Letter*/) {
    return FormRead();
}

// ---- Function outputs ----

void frm6::FunkTypeUpdate(int Index, bool NextPict, bool PosSign, bool PosSlope) {
    // An index outside 0..5 does nothing here, and FunkTypeRead returns 0 for it.
    if (Index < 0 || Index >= FunctionCount) return;
    m_functionPanels[static_cast<size_t>(Index)]->FunkTypeUpdate(NextPict, PosSign, PosSlope);
}

uint8_t frm6::FunkTypeRead(int Index, bool slope, bool sign) const {
    if (Index < 0 || Index >= FunctionCount) return 0;
    return m_functionPanels[static_cast<size_t>(Index)]->FunkTypeRead(slope, sign);
}

float frm6::GetFunkResult(float FunkNr, float input) const {
    return transmitter::GetFunkResult(m_functions, FunkNr, input);
}

int frm6::VisibleShape(int Index) const {
    // Unlike FunkTypeUpdate, these use at(), so an index outside 0..5 throws std::out_of_range
    // instead of being ignored.
    return m_functionPanels.at(static_cast<size_t>(Index))->visibleShape();
}

bool frm6::RoutedToDigitalOutput(int Index) const {
    return m_functionPanels.at(static_cast<size_t>(Index))->routedToDigitalOutput();
}

// ---- Simulation ----

TransmitterSimulation::Inputs frm6::SimulationInputs() const {
    TransmitterSimulation::Inputs in;
    m_channels->fillSimulationInputs(in);
    // Function panel f fills functions[f] (0..5) and output panel o fills outputs[o] (0..3); the
    // trigger and digital panels add their own parts.
    for (int f = 0; f < FunctionCount; ++f)
        in.functions[static_cast<size_t>(f)] =
            m_functionPanels[static_cast<size_t>(f)]->simulationInput();
    for (int o = 0; o < OutputCount; ++o)
        in.outputs[static_cast<size_t>(o)] = m_outputs[static_cast<size_t>(o)]->simulationInput();
    m_trigger->fillSimulationInputs(in);
    m_digital->fillSimulationInputs(in);
    return in;
}

bool frm6::SimulateDue() const {
    return !ChannelBoxBeingEdited();
}

bool frm6::TrigRunning() const {
    return m_trigger->running();
}

void frm6::Simulate() {
    // The trigger is stepped first, so the outputs computed below already reflect this step of a
    // running trigger. Each of the four results goes to its own output panel.
    m_trigger->animate();
    const std::array<int, 4> out = TransmitterSimulation::outputs(SimulationInputs());
    for (int o = 0; o < OutputCount; ++o)
        m_outputs[static_cast<size_t>(o)]->showSimulated(out[static_cast<size_t>(o)]);
}

}  // namespace ventora::transmitter
