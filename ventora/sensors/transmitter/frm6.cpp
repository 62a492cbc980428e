#include "ventora/sensors/transmitter/frm6.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "ventora/frame/Common.h"
#include "ventora/frame/MemoryImages.h"
#include "ventora/frame/ProgramState.h"
#include "ventora/frame/snscom.h"
#include "ventora/sensors/transmitter/LayoutHelpers.h"

namespace ventora::transmitter {

namespace {

// The settings of the transmitter-controllers live in this predefined EEPROM block.
constexpr int SettingsBlock = 30;
constexpr uint8_t ReadTries = 100;

}  // namespace

frm6::frm6(QWidget* parent) : SensorWindow(parent) {
    setObjectName(QStringLiteral("frm6"));
    setWindowTitle(CaptionFor(false));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setColours(central, QColor(), panelColour());
    setCentralWidget(central);
    buildMenus();
    buildGeneral(central);
    buildChannels(central);
    buildFunctions(central);
    buildOutputs(central);
    buildDigital(central);
    buildVariantPanels(central);
    resize(twips(0, 0, 9630, 7215).size());
}

frm6::~frm6() = default;

void frm6::SimMode(bool SimOn) {
    m_inSimMode = true;
    cbxSimulatedBox->setChecked(SimOn);
    m_inSimMode = false;
    btnDigTrig->setVisible(SimOn);
    cbxDigActive->setVisible(SimOn);
    if (!SimOn) {
        linDigTPsign->hide();
        linDigTNsign->hide();
    }
    for (const ChannelRow& r : m_rows)
        setColours(r.txbCHact, SimOn ? simulatedColour() : liveColour(), QColor());
    for (QAction* item : {mReadfromsensor(), mSendtosensor(), mCalibrate()})
        if (item) item->setEnabled(!SimOn);
    btnRead->setEnabled(!SimOn);
    btnSend->setEnabled(!SimOn);
    setWindowTitle(CaptionFor(SimOn));
    if (!SimOn) StatusText = CancelText();
}

void frm6::RunAction(int code) {
    switch (code) {
        case 1:
            ActionSensorRead();
            break;
        case 3:
            ActionSensorWrite();
            break;
        default:
            break;
    }
}

bool frm6::Poll() {
    return ActionSensorReadM();
}

bool frm6::ActionSensorRead() {
    Common::ShowMessage(QStringLiteral("Reading from sensor"), false, this, false, true, true);
    ClearImages(static_cast<uint8_t>(SensorBusID));
    if (!ReadSensorBlock(SettingsBlock, 0, 0, true, false, ReadTries, true)) return false;
    FormUpdateInit();
    FormUpdate();
    FormUpdateM();
    linAndra->hide();
    return true;
}

bool frm6::ActionSensorWrite() {
    if (!FormRead()) return false;
    Common::ShowMessage(QStringLiteral("Sending to sensor"), false, this, false, true, true);
    if (!WriteSensorBlock(SettingsBlock, 0, 0, true, true, false, true, true, false)) return false;
    linAndra->hide();
    return true;
}

}  // namespace ventora::transmitter
