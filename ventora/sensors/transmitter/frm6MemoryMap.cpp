#include <QLineEdit>

#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/sensors/transmitter/ChannelPanel.h"
#include "ventora/sensors/transmitter/DigitalOutputPanel.h"
#include "ventora/sensors/transmitter/FunctionPanel.h"
#include "ventora/sensors/transmitter/GeneralPanel.h"
#include "ventora/sensors/transmitter/JumperSettingsPanel.h"
#include "ventora/sensors/transmitter/OutputPanel.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/SequentialPanel.h"
#include "ventora/sensors/transmitter/SetPointPanel.h"
#include "ventora/sensors/transmitter/TemperatureOutputPanel.h"
#include "ventora/sensors/transmitter/TriggerPanel.h"
#include "ventora/sensors/transmitter/VavOutputPanel.h"
#include "ventora/sensors/transmitter/frm6.h"

// The order in which the panels meet the EEPROM image. Each panel knows its
// own cells; the window runs the general panel, then the variant's panels.
// Variants 0 and 2 share the routing and mode bytes 138..149 between the
// functions, the outputs, the trigger and the digital output, each of which
// adds its own bits to the cleared bytes.
namespace ventora::transmitter {

bool frm6::FormUpdate() {
    m_general->updateFromImage();
    const float variant = GetVariant();
    const int config = ConfigByte();
    if (variant == 1.0f) {
        m_setPoints->updateFromImage(config);
        if (m_vavOutput->updateFromImage(config) == VavOutputPanel::Shown::FactoryInTestPosition)
            tell(
                QStringLiteral("The VAV output was found in a test position. Send to sensor "
                               "writes the limits shown."));
        m_temperatureOutput->updateFromImage(config);
    } else if (variant == 3.0f) {
        if (ShowJumperBoxes) ShowJumperBoxes();
    } else if (variant == 4.0f) {
        m_sequential->updateFromImage();
    } else if (variant == 0.0f || variant == 2.0f) {
        // The shapes a function offers follow the output modes: outputs first.
        for (OutputPanel* o : m_outputs) o->updateFromImage();
        for (FunctionPanel* f : m_functionPanels) f->updateFromImage();
        m_trigger->updateFromImage();
        m_digital->updateFromImage();
        if (m_channels->simulatedTicked()) Simulate();
        m_channels->setSimulatedCaption(QStringLiteral("Simulated"));
    }
    rememberHeldCells();
    return true;
}

bool frm6::FormRead() {
    if (!AcceptTypedEdits()) return false;
    if (!writeControlsToImage()) return false;
    m_held.keepUnchanged(EEImage);
    return true;
}

// What the controls, as the refresh left them, write back; run on a copy so
// that the image, the window's points and the boxes stay as shown.
void frm6::rememberHeldCells() {
    const HeldImageCells::Image held = EEImage;
    const FunctionPoints functions = m_functions;
    const float triggerLevel = m_triggerLevelPercent;
    const QList<QLineEdit*> boxes = findChildren<QLineEdit*>();
    QStringList texts;
    for (const QLineEdit* box : boxes) texts << box->text();
    writeControlsToImage(true);
    m_held.remember(held, EEImage, static_cast<int>(GetVariant()), ConfigByte());
    EEImage = held;
    m_functions = functions;
    m_triggerLevelPercent = triggerLevel;
    for (qsizetype i = 0; i < boxes.size(); ++i)
        if (boxes[i]->text() != texts[i]) boxes[i]->setText(texts[i]);
}

bool frm6::writeControlsToImage(bool quietly) {
    const float variant = GetVariant();
    const int config = ConfigByte();
    // A panel that refuses its boxes leaves the whole image as it was. A
    // refusal is told when the technician commits, not at every refresh.
    if (variant == 1.0f && !m_vavOutput->limitsAccepted(config, quietly)) return false;
    if (variant == 3.0f) {
        const bool derived = quietly ? m_jumpers->derivePoints(true)
                                     : (!DeriveJumperFunctions || DeriveJumperFunctions());
        if (!derived) return false;
    }
    m_general->writeToImage();
    if (variant == 1.0f) {
        // The VAV controller is configured as a whole: its defaults first.
        if (WriteVavDefaults) WriteVavDefaults();
        m_vavOutput->writeToImage(config);
        m_setPoints->writeToImage(config);
        m_temperatureOutput->writeToImage();
    } else if (variant == 3.0f) {
        m_jumpers->writeToImage();
    } else if (variant == 4.0f) {
        m_sequential->writeToImage();
    } else if (variant == 0.0f || variant == 2.0f) {
        for (int k = 0; k < OutputCount; ++k) {
            cell(routeCell(k)) = 0;
            cell(modeCell(k)) = 0;
        }
        for (FunctionPanel* f : m_functionPanels) f->addToImage();
        m_trigger->addToImage();
        m_digital->addToImage();
        for (OutputPanel* o : m_outputs) o->addToImage();
    }
    return true;
}

bool frm6::FormUpdateM() {
    const bool statusWasEmpty = StatusText.isEmpty();
    m_channels->showLiveValues();
    const float variant = GetVariant();
    if (variant == 0.0f || variant == 2.0f) {
        const float codes[OutputCount] = {0, 1, 9, 10};
        for (int k = 0; k < OutputCount; ++k)
            m_outputs[static_cast<size_t>(k)]->showLiveValue(codes[k]);
    } else if (variant == 1.0f) {
        const int config = ConfigByte();
        m_vavOutput->showLiveValue(config);
        m_temperatureOutput->showLiveValue(config);
    } else if (variant == 3.0f) {
        m_jumpers->showLiveValues();
    } else if (variant == 4.0f) {
        m_sequential->showLiveValues();
    }
    // A failed transfer leaves its text in StatusText: the device is lost,
    // and the command loop takes the window to simulated mode.
    return !statusWasEmpty || StatusText.isEmpty();
}

}  // namespace ventora::transmitter
