#include "ventora/sensors/transmitter/frm6.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "ventora/app/ActionCodes.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/sensors/frame/WindowPolicies.h"
#include "ventora/sensors/transmitter/LayoutHelpers.h"

namespace ventora::transmitter {

namespace {

constexpr int VavFromMaximum = ActionCodes::VAVMaxChanged;
constexpr int VavFromMinimum = ActionCodes::VAVMinChanged;

}  // namespace

frm6::frm6(QWidget* parent) : SensorFrame(sensors::frm6Policy(), parent) {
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
    setChannelBoxCount(RowCount);
    ConnectFrameControls();
    ConnectPanelHandlers();
}

frm6::~frm6() = default;

void frm6::SimMode(bool SimOn) {
    SimModeCommon(SimOn);
    btnDigTrig->setVisible(SimOn);
    cbxDigActive->setVisible(SimOn);
    if (!SimOn) {
        linDigTPsign->hide();
        linDigTNsign->hide();
    }
}

void frm6::RunOwnAction(int code) {
    if (code == VavFromMaximum || code == VavFromMinimum) ChangeVavOutput(code == VavFromMaximum);
}

void frm6::AfterSuccessfulRead() {
    linAndra->hide();
}

void frm6::AfterSuccessfulSend() {
    linAndra->hide();
}

}  // namespace ventora::transmitter
