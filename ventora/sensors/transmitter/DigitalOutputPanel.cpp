/*
 * Drives the SW2 digital output panel: a level box, two sign pictures of which one is visible,
 * four routing boxes and an Active box. updateFromImage copies the level cell and bit 5 of each
 * output's mode cell into the controls. addToImage writes them back, the level by overwriting and
 * the routing by adding 32 onto mode cells the caller has cleared. connectTo wires commits, the
 * sign pictures and the range check once. fillSimulationInputs reads the same controls for the
 * simulation and leaves the image alone.
 */
#include "ventora/sensors/transmitter/DigitalOutputPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "ventora/engine/Common.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

namespace {

// The level byte's cell.
constexpr int CellLevel = 96;
// The sign pictures stand right of the panel's caption.
constexpr int kSignLeft = 450;

}  // namespace

DigitalOutputPanel::DigitalOutputPanel(QWidget* parent) : QFrame(parent) {
    makePanel(this, QStringLiteral("pctD"), 3600, 1005);
    named(caption(QStringLiteral("SW2"), this, twips(30, 30, 420, 255)),
          QStringLiteral("lblDigName"));
    m_positive = named(new FunctionShapeWidget(FunctionShapeWidget::PositiveSign, this),
                       QStringLiteral("pctDigPSign"));
    m_negative = named(new FunctionShapeWidget(FunctionShapeWidget::NegativeSign, this),
                       QStringLiteral("pctDigNSign"));
    m_active = named(new QCheckBox(QStringLiteral("Active"), this), QStringLiteral("cbxDigActive"));
    // Active sits under the level box, at its left edge.
    m_active->setGeometry(twips(1320, 690, 1000, 255));
    whiteCaption(m_active);
    caption(QStringLiteral("A ="), this, twips(1320, 90, 360, 255));
    m_level = settingBox(QStringLiteral("txbDigLevel"), this, twips(1680, 60, 700, 285));
    m_routing = routingBoxes(this, "cbxDigout");
    // The sign pictures are only sized here; stackSigns places them.
    for (FunctionShapeWidget* sign : {m_positive, m_negative})
        sign->resize(twips(0, 0, 840, 600).size());
}

void DigitalOutputPanel::connectTo(sensors::SensorFrame& frame) {
    // A refresh sets these too and must never commit: clicks only.
    for (QCheckBox* box : m_routing)
        connect(box, &QAbstractButton::clicked, &frame,
                [&frame, box] { frame.CommitOnClick(box); });
    // Active also commits only on a click.
    connect(m_active, &QAbstractButton::clicked, &frame,
            [this, &frame] { frame.CommitOnClick(m_active); });
    connectSignPair(frame, m_positive, m_negative, m_level);
    // The range is built on each check and is always present.
    frame.KeepInRange(m_level, [] { return std::optional(LevelRange(QStringLiteral("SW2 A"))); });
}

void DigitalOutputPanel::stackSigns() {
    // Both pictures share one spot, so whichever updateFromImage leaves visible appears in the
    // same place.
    moveTwips(m_positive, kSignLeft, 30);
    moveTwips(m_negative, kSignLeft, 30);
}

void DigitalOutputPanel::orderOutputBoxes(bool swapped, bool fourth) {
    orderRoutingBoxes(m_routing, swapped, fourth);
}

void DigitalOutputPanel::setSimulated(bool on) {
    // Hidden outside simulated mode, yet fillSimulationInputs still reads its check state.
    m_active->setVisible(on);
}

void DigitalOutputPanel::updateFromImage() {
    m_level->setText(LevelText(cell(CellLevel)));
    // The same test negated shows exactly one of the two pictures.
    m_positive->setVisible(!LevelNegative(cell(CellLevel)));
    m_negative->setVisible(LevelNegative(cell(CellLevel)));
    // Bit 5 has value 32, the amount addToImage adds for a ticked box.
    for (int k = 0; k < 4; ++k) tick(m_routing[static_cast<size_t>(k)], Bit(cell(modeCell(k)), 5));
}

void DigitalOutputPanel::addToImage() {
    // The level cell is replaced whole from the parsed text.
    cell(CellLevel) = LevelByte(Common::ParseNumber(m_level->text()));
    // Adding 32 sets bit 5 only if it was clear: a cleared mode byte of 7 becomes 39, but an
    // uncleared 39 would carry into bit 6.
    for (int k = 0; k < 4; ++k)
        if (ticked(m_routing[static_cast<size_t>(k)])) cell(modeCell(k)) += 32.0f;
}

void DigitalOutputPanel::fillSimulationInputs(TransmitterSimulation::Inputs& in) const {
    for (int o = 0; o < 4; ++o)
        in.outputs[static_cast<size_t>(o)].digitalOutputRouted =
            m_routing[static_cast<size_t>(o)]->isChecked();
    // Read whether or not the box is visible.
    in.digitalOutputOn = m_active->isChecked();
    in.digitalLevel = Common::ParseNumber(m_level->text());
}

}  // namespace ventora::transmitter
