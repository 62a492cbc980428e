/*
 * Shows the temperature output's integration time, slope direction and live value. The integration
 * time is read only for configurations that have a baseline cell, from the low three bits of mode
 * byte 140 under ConfigVavOnOut2 or 143 otherwise. The slope is bit 7 of cell 129 and is read and
 * written for every configuration. writeToImage stores only the slope, so the integration time box
 * here is display only.
 */
#include "ventora/sensors/transmitter/TemperatureOutputPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {

constexpr int CellSlope = 129;  // P5's B point high byte

}  // namespace

TemperatureOutputPanel::TemperatureOutputPanel(QWidget* parent) : QFrame(parent) {
    makePanel(this, QStringLiteral("pctOutV1"), 4290, 1000);
    named(caption(QStringLiteral("Out 2 Temp"), this, twips(60, 30, 1800, 255)),
          QStringLiteral("lblOutV1Name"));
    caption(QStringLiteral("Int time"), this, twips(60, 360, 900, 255));
    m_intTime = settingBox(QStringLiteral("txbOutV1IntTime"), this, twips(1000, 330, 700, 285));
    caption(QStringLiteral("Output"), this, twips(60, 660, 900, 255));
    m_output = settingBox(QStringLiteral("txbOutV1Out"), this, twips(1000, 630, 700, 285));
    m_output->setReadOnly(true);
    m_negative = named(new QRadioButton(QStringLiteral("Negative slope"), this),
                       QStringLiteral("optV1SlopeNeg"));
    m_negative->setGeometry(twips(1900, 360, 1800, 255));
    m_positive = named(new QRadioButton(QStringLiteral("Positive slope"), this),
                       QStringLiteral("optV1SlopePos"));
    m_positive->setGeometry(twips(1900, 660, 1800, 255));
    whiteCaption(m_negative);
    whiteCaption(m_positive);
}

void TemperatureOutputPanel::updateFromImage(int config) {
    if (VavDefaults::baselineCell(static_cast<uint8_t>(config))) {
        const int mode = config == ConfigVavOnOut2 ? 140 : 143;
        // The mask keeps the 0..7 integration field, which IntegrationSeconds turns into seconds.
        m_intTime->setText(
            QString::number(IntegrationSeconds(static_cast<float>(byteOf(mode) & 7))));
    }
    // Both radio buttons share a parent and are auto-exclusive, so checking one unchecks the other
    // and the pair always mirrors the bit.
    if (Bit(cell(CellSlope), 7))
        m_positive->setChecked(true);
    else
        m_negative->setChecked(true);
}

void TemperatureOutputPanel::writeToImage() {
    // The low seven bits are kept and bit 7 is replaced. For example, 133 (0x85) with negative
    // slope becomes 5; with positive slope it stays 133.
    const int slope = byteOf(CellSlope) & 0x7F;
    cell(CellSlope) = static_cast<float>(m_positive->isChecked() ? slope + 128 : slope);
}

void TemperatureOutputPanel::showLiveValue(int config) {
    if (VavDefaults::baselineCell(static_cast<uint8_t>(config)))
        showChannelValue(m_output, config == ConfigVavOnOut2 ? 0.0f : 1.0f);
}

}  // namespace ventora::transmitter
