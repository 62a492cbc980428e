/*
 * Binds one output's controls to its three EEPROM cells. updateFromImage decodes the routing, mode
 * and baseline cells into the option buttons, the invert box and the two setting boxes. addToImage
 * adds the same bits back into bytes the caller has already cleared, which lets other panels share
 * those bytes. connectTo ties the boxes to their ranges and the buttons to commits.
 * simulationInput hands the controls' state to the simulation.
 */
#include "ventora/sensors/transmitter/OutputPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ventora/engine/Common.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

OutputPanel::OutputPanel(int index, QWidget* parent) : QFrame(parent), m_index(index) {
    const int k = index;
    makePanel(this, indexed("pctOut", k), 3600, 1000);
    m_name = named(caption(QStringLiteral("Out %1").arg(k + 1), this, twips(60, 30, 900, 255)),
                   indexed("lblOutName", k));
    auto* modes = named(new QFrame(this), indexed("pctOut6", k));
    modes->setGeometry(twips(60, 300, 1905, 660));
    auto option = [modes, k](const char* name, const QString& text, int top) {
        auto* b = named(new QRadioButton(text, modes), indexed(name, k));
        b->setGeometry(twips(0, top, 1000, 210));
        whiteCaption(b);
        return b;
    };
    // Outputs 1 and 2 caption the first mode "Analog" and outputs 3 and 4 caption it "Normal".
    // Either way it is the mode with neither bit 6 set.
    m_analog =
        option("optOut6Analog", k < 2 ? QStringLiteral("Analog") : QStringLiteral("Normal"), 0);
    m_digital = option("optOut6Digital", QStringLiteral("Digital"), 220);
    m_tmo = option("optOut6TMO", QStringLiteral("TMO"), 440);
    m_analog->setChecked(true);
    m_invert = named(new QCheckBox(QStringLiteral("Invert"), modes), indexed("cbxOut6Invert", k));
    m_invert->setGeometry(twips(1020, 0, 885, 210));
    whiteCaption(m_invert);
    caption(QStringLiteral("Int time"), this, twips(1980, 60, 870, 255));
    m_intTime = settingBox(indexed("txbOutIntTime", k), this, twips(2850, 30, 690, 285));
    caption(QStringLiteral("Base line"), this, twips(1980, 360, 870, 255));
    m_baseLine = settingBox(indexed("txbOutBaseLine", k), this, twips(2850, 330, 690, 285));
    caption(QStringLiteral("Output"), this, twips(1980, 660, 870, 255));
    m_output = settingBox(indexed("txbOutOut", k), this, twips(2850, 630, 690, 285));
    m_output->setReadOnly(true);
}

void OutputPanel::connectTo(sensors::SensorFrame& frame) {
    // The range's name is built from the caption each time it is checked, so it follows any later
    // setCaption.
    frame.KeepInRange(m_baseLine, [this] {
        return std::optional(BaselineRange(m_name->text() + QStringLiteral(" Base line")));
    });
    frame.KeepInRange(m_intTime, [this] {
        return std::optional(IntegrationRange(m_name->text() + QStringLiteral(" Int time")));
    });
    // A refresh sets these too and must never commit: clicks only.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_analog), static_cast<QAbstractButton*>(m_digital),
          static_cast<QAbstractButton*>(m_tmo), static_cast<QAbstractButton*>(m_invert)})
        connect(b, &QAbstractButton::clicked, &frame, [&frame, b] { frame.CommitOnClick(b); });
}

void OutputPanel::setCaption(const QString& text) {
    m_name->setText(text);
}

bool OutputPanel::isDigital() const {
    return m_digital->isChecked();
}

void OutputPanel::updateFromImage() {
    const int k = m_index;
    const bool digital = Bit(cell(routeCell(k)), 6);
    const bool tmo = Bit(cell(modeCell(k)), 6);
    // Both bits set: TMO counts.
    if (tmo)
        m_tmo->setChecked(true);
    else if (digital)
        m_digital->setChecked(true);
    else
        m_analog->setChecked(true);
    tick(m_invert, Bit(cell(modeCell(k)), 4));
    // Only bits 0..2 of the mode byte carry the integration time. The TMO bit and the invert bit
    // above them are masked off.
    m_intTime->setText(
        QString::number(IntegrationSeconds(static_cast<float>(byteOf(modeCell(k)) & 7))));
    m_baseLine->setText(QString::number(BaselineValue(cell(baselineCell(k)))));
}

void OutputPanel::addToImage() {
    const int k = m_index;
    // These are additions, not ORs: they rely on the cleared bytes having bits 4 and 6 at 0. A
    // second call without clearing would carry into other bits.
    if (m_digital->isChecked()) cell(routeCell(k)) += 64.0f;
    if (m_tmo->isChecked()) cell(modeCell(k)) += 64.0f;
    // Here a grey invert box counts as unset, unlike in simulationInput, where isChecked counts it
    // as set.
    if (ticked(m_invert)) cell(modeCell(k)) += 16.0f;
    cell(modeCell(k)) +=
        static_cast<float>(IntegrationField(Common::ParseNumber(m_intTime->text())));
    // The box itself is clamped, so the technician sees what is stored. For example, 250 becomes
    // "200" and the cell holds BaselineByte(200). The baseline cell is assigned, not added to.
    const float typed = Common::ParseNumber(m_baseLine->text());
    if (typed > 200.0f) m_baseLine->setText(QStringLiteral("200"));
    if (typed < -200.0f) m_baseLine->setText(QStringLiteral("-200"));
    cell(baselineCell(k)) = BaselineByte(Common::ParseNumber(m_baseLine->text()));
}

void OutputPanel::showLiveValue(float code) {
    showChannelValue(m_output, code);
}

void OutputPanel::showSimulated(int value) {
    m_output->setText(QString::number(value));
}

TransmitterSimulation::Output OutputPanel::simulationInput() const {
    TransmitterSimulation::Output so;
    so.baseLine = Common::ParseNumber(m_baseLine->text());
    so.inverted = m_invert->isChecked();
    so.digitalMode = m_digital->isChecked();
    // The simulation takes the output as the box last showed it, whether that was a live value or
    // a simulated one.
    so.shown = Common::ParseNumber(m_output->text());
    return so;
}

}  // namespace ventora::transmitter
