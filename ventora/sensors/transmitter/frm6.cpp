#include "ventora/sensors/transmitter/frm6.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "ventora/app/ActionCodes.h"
#include "ventora/frame/ProgramState.h"
#include "ventora/frame/SnsInfo.h"
#include "ventora/sensors/transmitter/LayoutHelpers.h"

namespace ventora::transmitter {

namespace {

// The settings of the transmitter-controllers live in this predefined EEPROM block.
constexpr int SettingsBlock = 30;
constexpr int VavFromMaximum = ActionCodes::VAVMaxChanged;
constexpr int VavFromMinimum = ActionCodes::VAVMinChanged;

}  // namespace

sensors::ActionPolicy frm6::Policy() {
    using namespace sensors;
    ActionPolicy p;
    p.codes = {ActionCodes::ReadFromSensor,
               ActionCodes::SendToSensor,
               ActionCodes::LoadSettings,
               ActionCodes::SaveSettings,
               ActionCodes::CalTemperature,
               ActionCodes::CalCO2Zero,
               ActionCodes::CalCO2FreshAir,
               ActionCodes::CalCO2OtherGas,
               ActionCodes::CalCO2Span,
               VavFromMaximum,
               VavFromMinimum};
    DeviceRows rows;
    rows.platform = 6;
    rows.read = {AddressRange::Block(SettingsBlock, true)};
    rows.send = {AddressRange::Block(SettingsBlock, true)};
    rows.commandAfterSend = CommandAfterSend::SaveToRam;
    rows.spanChannel = 11;
    // The live values are fetched by FormUpdateM itself, value by value.
    p.devices = {rows};
    p.readSimulated = ReadSimulated::No;
    p.readRefresh = {true, true, true};
    p.loadRefresh = {true, true, false};
    p.yieldBeforeSave = true;
    p.saveMaskBlock = [] {
        const float variant = GetVariant();
        if (variant == 2.0f) return 15;
        if (variant == 0.0f || variant == 1.0f || variant == 3.0f || variant == 4.0f) return 13;
        return -1;
    };
    p.saveBlocks = {{15, true}, {10, false}};
    p.fileKind = 1;
    p.temperatureChannel = 99;
    p.temperatureWaitText = QStringLiteral("Calibrating temperature ");
    p.twa = TwaRule::Never;
    p.readSendButtons = Posting::WithoutWait;
    p.exit = ExitRule::PostsClose;
    p.simulatedCaption = QStringLiteral("Off line");
    return p;
}

frm6::frm6(QWidget* parent) : SensorFrame(Policy(), parent) {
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
    if ((code == VavFromMaximum || code == VavFromMinimum) && ActionVAVAndra)
        ActionVAVAndra(code == VavFromMaximum);
}

void frm6::AfterSuccessfulRead() {
    linAndra->hide();
}

void frm6::AfterSuccessfulSend() {
    linAndra->hide();
}

}  // namespace ventora::transmitter
