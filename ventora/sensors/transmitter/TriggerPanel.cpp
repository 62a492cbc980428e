/*
 * Builds the SW1 digital trigger panel and moves its level, time, unit and routing between the
 * boxes and image cells 136, 137 and each output's routing cell. In simulated mode, start hands
 * the time to a DigitalTrigger and shows one of two marker lines. animate, called once per step,
 * grows that line from the step's x1 towards the reference end and hides both lines when the
 * trigger ends. The visible sign picture decides which line is used. fillSimulationInputs reports
 * the routing, whether a line shows, and the typed level.
 */
#include "ventora/sensors/transmitter/TriggerPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

namespace {

constexpr int CellLevel = 136;
constexpr int CellTime = 137;
// This is the smallest width and height a line gets, so a zero-length line still shows as a dot.
constexpr int kLineTwips = 15;
// The sign pictures stand right of the panel's caption.
constexpr int kSignLeft = 450;

}  // namespace

TriggerPanel::TriggerPanel(const ChannelMenus& menus, QWidget* parent)
    : QFrame(parent), m_menus(menus) {
    makePanel(this, QStringLiteral("pctDT"), 3600, 1005);
    named(caption(QStringLiteral("SW1"), this, twips(30, 30, 420, 255)),
          QStringLiteral("lblDigTName"));
    m_positive = named(new FunctionShapeWidget(FunctionShapeWidget::PositiveSign, this),
                       QStringLiteral("pctDigTPsign"));
    m_negative = named(new FunctionShapeWidget(FunctionShapeWidget::NegativeSign, this),
                       QStringLiteral("pctDigTNsign"));
    m_positiveLine = markerLine(QStringLiteral("linDigTPsign"), m_positive, twips(0, 300, 600, 15));
    m_negativeLine = markerLine(QStringLiteral("linDigTNsign"), m_negative, twips(0, 300, 600, 15));
    m_trig = named(new QPushButton(QStringLiteral("trig"), this), QStringLiteral("btnDigTrig"));
    m_trig->setGeometry(twips(1320, 660, 600, 285));
    caption(QStringLiteral("A ="), this, twips(1320, 90, 360, 255));
    m_level = settingBox(QStringLiteral("txbDigTlevel"), this, twips(1680, 60, 700, 285));
    m_time = settingBox(QStringLiteral("txbDigTtime"), this, twips(1680, 360, 500, 285));
    m_unit = pickerLabel(QStringLiteral("lblDigTunit"), QStringLiteral("Sec"), this,
                         twips(2200, 390, 420, 255));
    m_routing = routingBoxes(this, "cbxDigTout");
    // Both pictures take the same size; stackSigns then puts them at the same spot, and only one
    // is ever visible.
    for (FunctionShapeWidget* sign : {m_positive, m_negative})
        sign->resize(twips(0, 0, 840, 600).size());
}

void TriggerPanel::connectTo(sensors::SensorFrame& frame) {
    // A refresh sets these too and must never commit: clicks only.
    for (QCheckBox* box : m_routing)
        connect(box, &QAbstractButton::clicked, &frame,
                [&frame, box] { frame.CommitOnClick(box); });
    connectSignPair(frame, m_positive, m_negative, m_level);
    frame.KeepInRange(m_level, [] { return std::optional(LevelRange(QStringLiteral("SW1 A"))); });
    // The range is rebuilt from the unit label's text at each check, so switching between seconds
    // and minutes changes which times are accepted.
    frame.KeepInRange(m_time, [this] {
        return std::optional(TimeRange(QStringLiteral("SW1 time"), m_unit->text()));
    });
    frame.MakePicker(m_unit, m_menus.timeUnits());
    connect(m_trig, &QPushButton::clicked, this, &TriggerPanel::start);
}

void TriggerPanel::stackSigns() {
    moveTwips(m_positive, kSignLeft, 30);
    moveTwips(m_negative, kSignLeft, 30);
}

void TriggerPanel::orderOutputBoxes(bool swapped, bool fourth) {
    orderRoutingBoxes(m_routing, swapped, fourth);
}

void TriggerPanel::setSimulated(bool on) {
    m_trig->setVisible(on);
    // Hiding both lines also makes fillSimulationInputs report the trigger as inactive.
    if (!on) {
        m_positiveLine->hide();
        m_negativeLine->hide();
    }
}

void TriggerPanel::updateFromImage() {
    // The low seven bits hold the time count and bit 7 selects minutes. For example, 0x85 shows 5
    // in minutes.
    m_time->setText(QString::number(byteOf(CellTime) & 0x7F));
    m_unit->setText(Bit(cell(CellTime), 7) ? m_menus.minutes() : m_menus.seconds());
    m_level->setText(LevelText(cell(CellLevel)));
    // Exactly one sign picture shows, chosen by the level's sign; positive() reads this choice
    // back.
    m_positive->setVisible(!LevelNegative(cell(CellLevel)));
    m_negative->setVisible(LevelNegative(cell(CellLevel)));
    // Output k's routing is bit 5 of routeCell(k).
    for (int k = 0; k < 4; ++k) tick(m_routing[static_cast<size_t>(k)], Bit(cell(routeCell(k)), 5));
}

void TriggerPanel::addToImage() {
    // Only the menus' minutes text counts as minutes here; in start, any text other than seconds
    // counts as minutes.
    const bool minutes = m_unit->text() == m_menus.minutes();
    cell(CellTime) = TimeByte(
        static_cast<float>(vb::RoundHalfEven(Common::ParseNumber(m_time->text()))), minutes);
    cell(CellLevel) = LevelByte(Common::ParseNumber(m_level->text()));
    for (int k = 0; k < 4; ++k)
        if (ticked(m_routing[static_cast<size_t>(k)])) cell(routeCell(k)) += 32.0f;
}

bool TriggerPanel::positive() const {
    // isHidden reflects only the picture's own visibility, not its ancestors', so the sign holds
    // while the panel itself is hidden.
    return !m_positive->isHidden();
}

void TriggerPanel::start() {
    const bool inMinutes = m_unit->text() != m_menus.seconds();
    // A refused start leaves both lines as they were.
    if (!m_trigger.start(Common::ParseNumber(m_time->text()), inMinutes)) return;
    QFrame* line = positive() ? m_positiveLine : m_negativeLine;
    const DigitalTrigger::Segment ref = DigitalTrigger::reference(positive());
    // Its first end follows at the next animation step.
    line->setGeometry(twips(ref.x2, ref.y2, kLineTwips, kLineTwips));
    line->show();
}

void TriggerPanel::animate() {
    // A zero time or a stopped trigger leaves the line unchanged.
    if (Common::ParseNumber(m_time->text()) == 0.0f || !m_trigger.running()) return;
    QFrame* line = positive() ? m_positiveLine : m_negativeLine;
    const DigitalTrigger::Segment ref = DigitalTrigger::reference(positive());
    const DigitalTrigger::Step step = m_trigger.step(positive());
    const int x1 = static_cast<int>(step.x1);
    // The line spans from the step's x1 to the reference's x2, whichever is further left. For
    // example, x1=900 and x2=300 give left 300 and width 600.
    line->setGeometry(twips(std::min(x1, ref.x2), ref.y1,
                            std::max(std::abs(ref.x2 - x1), kLineTwips), kLineTwips));
    if (step.ended) {
        // Hiding both lines ends triggerActive in the simulation inputs.
        m_positiveLine->hide();
        m_negativeLine->hide();
    }
}

void TriggerPanel::fillSimulationInputs(TransmitterSimulation::Inputs& in) const {
    for (int o = 0; o < 4; ++o)
        in.outputs[static_cast<size_t>(o)].triggerRouted =
            m_routing[static_cast<size_t>(o)]->isChecked();
    // Activity is derived from line visibility, not from m_trigger.running().
    in.triggerActive = !m_positiveLine->isHidden() || !m_negativeLine->isHidden();
    in.triggerLevel = Common::ParseNumber(m_level->text());
}

}  // namespace ventora::transmitter
