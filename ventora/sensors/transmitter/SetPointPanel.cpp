/*
 * Shows and writes the VAV controller's set points. CO2 always lives in the word at cells 18/19;
 * temperature lives in 0/1 under ConfigVavOnOut2 and in 6/7 otherwise, and only when
 * VavDefaults::baselineCell gives a cell for the configuration. connectTo binds each box to its
 * set-point range. updateFromImage and writeToImage take the same configuration, so they pick the
 * same word and channel for it.
 */
#include "ventora/sensors/transmitter/SetPointPanel.h"

#include <QLabel>
#include <QLineEdit>

#include "ventora/engine/SnsInfo.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {

constexpr int CellCo2 = 18;

// The temperature set point's word and channel by firmware build.
int temperatureCell(int config) {
    return config == ConfigVavOnOut2 ? 0 : 6;
}
float temperatureChannel(int config) {
    // The channel goes with the cell chosen above, so SetPointText and SetPointWord scale the
    // temperature the same way for each configuration.
    return config == ConfigVavOnOut2 ? 3.0f : 2.0f;
}

}  // namespace

SetPointPanel::SetPointPanel(QWidget* parent) : QFrame(parent) {
    makePanel(this, QStringLiteral("pctSetpV1"), 4290, 1000);
    caption(QStringLiteral("Set points"), this, twips(60, 30, 1500, 255));
    caption(QStringLiteral("CO2"), this, twips(60, 360, 900, 255));
    m_co2 = settingBox(QStringLiteral("txbSetPV1CO2"), this, twips(1000, 330, 900, 285));
    caption(QStringLiteral("ppm"), this, twips(1950, 360, 500, 255));
    caption(QStringLiteral("Temp"), this, twips(60, 660, 900, 255));
    m_temperature = settingBox(QStringLiteral("txbSetPV1Temp"), this, twips(1000, 630, 900, 285));
}

void SetPointPanel::connectTo(sensors::SensorFrame& frame) {
    frame.KeepInRange(m_co2, [] {
        return std::optional(SetPointRange(QStringLiteral("Set point CO2"), ChannelCo2));
    });
    frame.KeepInRange(m_temperature, [] {
        // The range is rebuilt at each check from ConfigByte() as it stands then, not from the
        // config passed to updateFromImage.
        return std::optional(SetPointRange(QStringLiteral("Set point Temp"),
                                           temperatureChannel(static_cast<int>(ConfigByte()))));
    });
}

void SetPointPanel::updateFromImage(int config) {
    // With no baseline cell the temperature box is not refreshed and keeps its earlier text.
    if (VavDefaults::baselineCell(static_cast<uint8_t>(config))) {
        const int sp = temperatureCell(config);
        m_temperature->setText(SetPointText(cell(sp), cell(sp + 1), temperatureChannel(config)));
    }
    m_co2->setText(SetPointText(cell(CellCo2), cell(CellCo2 + 1), ChannelCo2));
}

void SetPointPanel::writeToImage(int config) {
    // The same guard as updateFromImage: without a baseline cell no temperature word is written.
    if (VavDefaults::baselineCell(static_cast<uint8_t>(config)))
        setWord(temperatureCell(config),
                SetPointWord(m_temperature->text(), temperatureChannel(config)));
    setWord(CellCo2, SetPointWord(m_co2->text(), ChannelCo2));
}

}  // namespace ventora::transmitter
