/*
 * Drives the window's offline simulation. SimulationInputs gathers the channel rows, the function
 * and output panels, and the trigger and digital-output controls into
 * TransmitterSimulation::Inputs. Simulate passes these to TransmitterSimulation::outputs and
 * writes each result into its output box. m_trigger keeps the digital trigger's time:
 * btnDigTrig_Click starts it and shows a progress line. While the trigger runs, each Simulate call
 * moves that line through animateTrigger, which hides both lines when the time ends.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>

#include "ventora/engine/Common.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/LayoutHelpers.h"
#include "ventora/sensors/transmitter/frm6.h"

namespace ventora::transmitter {

namespace {

// The order in which the simulation looks for a function's visible picture.
constexpr int kSimulationOrder[] = {7, 6, 4, 5, 0, 1, 3, 2, 10, 11, 8, 9};
// This is the height of the progress line and also its smallest width.
constexpr int kLineTwips = 15;

// A missing button counts as unticked.
bool ticked(const QAbstractButton* box) {
    return box && box->isChecked();
}

// A missing box reads as 0.
float number(const QLineEdit* box) {
    return box ? Common::ParseNumber(box->text()) : 0.0f;
}

// Indexes an output-sized array by an int output number.
template <typename T>
T at(const std::array<T, frm6::OutputCount>& a, int i) {
    return a[static_cast<size_t>(i)];
}

}  // namespace

TransmitterSimulation::Inputs frm6::SimulationInputs() const {
    TransmitterSimulation::Inputs in;
    for (int ch = 0; ch < RowCount; ++ch) {
        const ChannelRow& r = row(ch);
        in.channelNames.push_back(r.lblCH_Name ? r.lblCH_Name->text() : QString());
        in.channelValues.push_back(number(r.txbCHact));
    }
    for (int f = 0; f < FunctionCount; ++f) {
        const FunctionPanel& p = function(f);
        TransmitterSimulation::Function& sf = in.functions[static_cast<size_t>(f)];
        for (int o = 0; o < OutputCount; ++o)
            sf.routed[static_cast<size_t>(o)] = ticked(at(p.cbxFout, o));
        sf.channel = p.lblFchannel->text();
        sf.a = number(p.txbFa);
        sf.b = number(p.txbFb);
        // The first shape in kSimulationOrder whose picture is visible is taken. If none is
        // visible, sf.shape keeps the value it started with in Inputs.
        for (const int shape : kSimulationOrder) {
            if (!p.shapes[static_cast<size_t>(shape)]->isHidden()) {
                sf.shape = shape;
                break;
            }
        }
    }
    for (int o = 0; o < OutputCount; ++o) {
        const OutputPanel& p = output(o);
        TransmitterSimulation::Output& so = in.outputs[static_cast<size_t>(o)];
        so.baseLine = number(p.txbOutBaseLine);
        so.triggerRouted = ticked(at(cbxDigTout, o));
        so.digitalOutputRouted = ticked(at(cbxDigout, o));
        so.inverted = ticked(p.cbxOut6Invert);
        so.digitalMode = ticked(p.optOut6Digital);
        so.shown = number(p.txbOutOut);
    }
    // The trigger counts as active while either sign's progress line is shown.
    in.triggerActive = !linDigTPsign->isHidden() || !linDigTNsign->isHidden();
    in.triggerLevel = number(txbDigTlevel);
    in.digitalOutputOn = ticked(cbxDigActive);
    in.digitalLevel = number(txbDigLevel);
    return in;
}

// Skipped while a channel box is being edited, so a half-typed value does not drive the outputs.
bool frm6::SimulateDue() const {
    return !ChannelBoxBeingEdited();
}

void frm6::Simulate() {
    // The line moves only when a trigger time is set and the trigger is running.
    if (number(txbDigTtime) != 0.0f && m_trigger.running()) animateTrigger();
    const std::array<int, 4> out = TransmitterSimulation::outputs(SimulationInputs());
    for (int o = 0; o < OutputCount; ++o)
        output(o).txbOutOut->setText(QString::number(out[static_cast<size_t>(o)]));
}

void frm6::btnDigTrig_Click() {
    // Any unit other than the seconds menu's caption counts as minutes.
    const bool inMinutes = lblDigTunit->text() != mTimeUnitSec->text();
    // start refuses a time of 0 or below, and refuses a second start while one runs. In either
    // case no line appears.
    if (!m_trigger.start(number(txbDigTtime), inMinutes)) return;
    const bool positive = !pctDigTPsign->isHidden();
    QFrame* line = positive ? linDigTPsign : linDigTNsign;
    const DigitalTrigger::Segment ref = DigitalTrigger::reference(positive);
    // Its first end follows at the next animation step.
    line->setGeometry(twips(ref.x2, ref.y2, kLineTwips, kLineTwips));
    line->show();
}

void frm6::animateTrigger() {
    const bool positive = !pctDigTPsign->isHidden();
    QFrame* line = positive ? linDigTPsign : linDigTNsign;
    const DigitalTrigger::Segment ref = DigitalTrigger::reference(positive);
    const DigitalTrigger::Step step = m_trigger.step(positive);
    const int x1 = static_cast<int>(step.x1);
    // The line spans from the progress x to the reference's second end, never narrower than
    // kLineTwips. For example, over 390..720 half done, x1 is 555 and the line is 165 twips wide.
    line->setGeometry(twips(std::min(x1, ref.x2), ref.y1,
                            std::max(std::abs(ref.x2 - x1), kLineTwips), kLineTwips));
    // Both lines are hidden, whichever sign ran.
    if (step.ended) {
        linDigTPsign->hide();
        linDigTNsign->hide();
    }
}

}  // namespace ventora::transmitter
