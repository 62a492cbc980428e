/*
 * Edits three settings of the unit: the four-slot display sequence, the temperature unit shared by
 * both temperature channels, and the network ID. load() fills the widgets once from the snsM7310
 * model. Each Update button then writes its cells, through a VerifiedWrite::Change or, for the ID,
 * through a single write that is checked afterwards, and the outcome chooses a success or failure
 * message. After a successful temperature-format or ID change the model is updated as well. Unless
 * setModel(7) has been called, the display sequence goes to the _0 cells.
 */
#include "ventora/central/m7310/frmM7310SensorConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "common/NetworkId.h"
#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "platform/Dialogs.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/VerifiedWrite.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

// Both temperature channels keep their decimals and scale; bits 2-4 take the
// unit.
constexpr int32_t kKeepBesidesUnit = 0xE3;
// These are the unit field values after masking: Celsius puts 4 (bit 2) and Fahrenheit 8 (bit 3)
// into bits 2-4. A case word of 0x06 keeps 0x02 and becomes 0x06 for Celsius or 0x0A for
// Fahrenheit.
constexpr int32_t kCelsiusBits = 1 << 2;
constexpr int32_t kFahrenheitBits = 2 << 2;

// Slot k, from 1 to 4, names its cell. Variant 7 uses the _1 cells, so slot 2 is eaMenuItemMPar2_1
// there and eaMenuItemMPar2_0 on any other model.
QString displaySequenceCell(int16_t model, int k) {
    return QStringLiteral("eaMenuItemMPar%1_%2").arg(k).arg(model == 7 ? 1 : 0);
}

void tell(const QString& text, const QString& title = QString()) {
    Dialogs::current().messageBox(text, Dialogs::Buttons::Ok, Dialogs::Icon::None, title);
}

}  // namespace

// The widget arrays are zero-based: cmbValue k sits at k - 1, optTemp 0 is Celsius and optTemp 1
// is Fahrenheit. load() runs after all of them exist.
frmM7310SensorConfig::frmM7310SensorConfig(memlink::ISensMem& sens, snsM7310& settings,
                                           QWidget* parent)
    : ExchangeDialog(parent), m_sens(sens), m_settings(settings) {
    setObjectName(QStringLiteral("frmM7310SensorConfig"));
    setWindowTitle(QStringLiteral("Sensor Configuration"));

    auto* sequence = new QGroupBox(QStringLiteral("Display sequence"), this);
    auto* sequenceGrid = new QGridLayout(sequence);
    for (int k = 1; k <= 4; ++k) {
        auto* combo = new QComboBox(sequence);
        combo->setObjectName(QStringLiteral("cmbValue%1").arg(k));
        m_cmbValue[k - 1] = combo;
        sequenceGrid->addWidget(new QLabel(QStringLiteral("Value %1:").arg(k), sequence), k - 1, 0);
        sequenceGrid->addWidget(combo, k - 1, 1);
    }
    auto* btnSequence = new QPushButton(QStringLiteral("Update display sequence"), sequence);
    btnSequence->setObjectName(QStringLiteral("btnUpdateDisplaySequence"));
    sequenceGrid->addWidget(btnSequence, 4, 0, 1, 2);

    auto* format = new QGroupBox(QStringLiteral("Temperature format"), this);
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(new QLabel(QStringLiteral("Show temperatures in:"), format));
    const QString optTexts[] = {QStringLiteral("Celsius"), QStringLiteral("Fahrenheit")};
    for (int i = 0; i < 2; ++i) {
        m_optTemp[i] = new QRadioButton(optTexts[i], format);
        m_optTemp[i]->setObjectName(QStringLiteral("optTemp(%1)").arg(i));
        formatLayout->addWidget(m_optTemp[i]);
    }
    auto* btnFormat = new QPushButton(QStringLiteral("Update temperature format"), format);
    btnFormat->setObjectName(QStringLiteral("btnUpdateTempFormat"));
    formatLayout->addWidget(btnFormat);

    auto* network = new QGroupBox(QStringLiteral("Network ID"), this);
    auto* networkGrid = new QGridLayout(network);
    m_txtCurrentID = new QLineEdit(network);
    m_txtCurrentID->setObjectName(QStringLiteral("txtCurrentID"));
    m_txtNewID = new QLineEdit(network);
    m_txtNewID->setObjectName(QStringLiteral("txtNewID"));
    networkGrid->addWidget(new QLabel(QStringLiteral("Current network ID:"), network), 0, 0);
    networkGrid->addWidget(m_txtCurrentID, 0, 1);
    networkGrid->addWidget(new QLabel(QStringLiteral("New network ID:"), network), 1, 0);
    networkGrid->addWidget(m_txtNewID, 1, 1);
    auto* btnNetwork = new QPushButton(QStringLiteral("Update network ID"), network);
    btnNetwork->setObjectName(QStringLiteral("btnUpdateNetworkD"));
    networkGrid->addWidget(btnNetwork, 2, 0, 1, 2);

    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sequence);
    layout->addWidget(format);
    layout->addWidget(network);
    layout->addWidget(btnCancel);

    connectExchange(btnSequence, [this] { btnUpdateDisplaySequence_Click(); });
    connectExchange(btnFormat, [this] { btnUpdateTempFormat_Click(); });
    connectExchange(btnNetwork, [this] { btnUpdateNetworkD_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

void frmM7310SensorConfig::load() {
    // Both ID boxes start with the ID the model holds, so pressing Update without editing sends
    // the same ID again.
    const QString id = QString::number(m_settings.SensorID());
    m_txtCurrentID->setText(id);
    m_txtNewID->setText(id);

    const QStringList names = snsM7310::DisplayModes();
    for (int k = 1; k <= 4; ++k) {
        QComboBox* combo = m_cmbValue[k - 1];
        // A slot holding a number the unit does not know shows no choice
        // rather than stop the dialog.
        QString shown;
        try {
            shown = m_settings.GetDisplayMode(static_cast<int16_t>(k - 1));
        } catch (const VbError&) {
        }
        int selected = -1;
        // The boxes list only the available channels, so selection goes by name. A name that is
        // not listed leaves the index at -1, and no choice is shown.
        for (const int32_t channel : snsM7310::AvailableChannels()) {
            combo->addItem(names.at(channel));
            if (names.at(channel) == shown) selected = combo->count() - 1;
        }
        combo->setCurrentIndex(selected);
    }

    // Only the first temperature channel decides the option; a unit other than C or F leaves both
    // options unchecked.
    const QString unit = Functions::UnitName(m_settings.Temp1Case());
    if (unit == QStringLiteral("C")) {
        m_optTemp[0]->setChecked(true);
    } else if (unit == QStringLiteral("F")) {
        m_optTemp[1]->setChecked(true);
    }
}

bool frmM7310SensorConfig::updateDisplaySequence(VerifiedWrite::Change& change) {
    const QStringList names = snsM7310::DisplayModes();
    for (int k = 1; k <= 4; ++k) {
        // A slot without a choice takes channel 0, the empty name: the unit
        // then shows nothing there.
        const int16_t channel = Functions::IndexOfText(names, m_cmbValue[k - 1]->currentText());
        // Writing stops at the first refused slot, and slots written before it stay changed. Only
        // the fourth write is marked as the last of the change.
        if (!change.write(displaySequenceCell(m_model, k), channel, k == 4)) return false;
    }
    return true;
}

void frmM7310SensorConfig::btnUpdateDisplaySequence_Click() {
    VerifiedWrite::Change change(m_sens);
    bool done = false;
    // done is false both when a write was refused and when a VbError broke off the sequence; lost
    // is set only in the second case.
    bool lost = false;
    try {
        done = updateDisplaySequence(change);
    } catch (const VbError& e) {
        lost = VerifiedWrite::LostOnTheLine(e);
    }
    tell(done ? VerifiedWrite::ChangeMadeText(m_sens, QStringLiteral("Display sequence changed"))
              : change.failedText(QStringLiteral("Could not change display sequence"), lost));
}

bool frmM7310SensorConfig::updateTempFormat(VerifiedWrite::Change& change) {
    // The unit field is cleared and the other bits are kept; with neither option checked, the unit
    // field is written as zero.
    int32_t c1 = m_settings.Temp1Case() & kKeepBesidesUnit;
    int32_t c2 = m_settings.Temp2Case() & kKeepBesidesUnit;
    if (m_optTemp[0]->isChecked()) {
        c1 += kCelsiusBits;
        c2 += kCelsiusBits;
    } else if (m_optTemp[1]->isChecked()) {
        c1 += kFahrenheitBits;
        c2 += kFahrenheitBits;
    }
    // Temp1CaseNode and Temp2CaseNode are the cells written; the IR case keys used below are the
    // cells read back.
    if (!change.write(snsM7310::Temp1CaseNode(), c1, false)) return false;
    if (!change.write(snsM7310::Temp2CaseNode(), c2, true)) return false;
    // Both cells read back as written: the change is made. The case words
    // are read again as the unit reports them; a read that fails there (the
    // line taken by another exchange, a reply lost) leaves the model with the
    // bytes just confirmed, and the change is still reported as made.
    const bool modbus = m_settings.ProtocolInUse() == snsM7310::ModbusProtocol;
    const auto nodes = m_sens.ArrayLevel();
    const auto reported = [&](const QString& key, int32_t written) -> int32_t {
        try {
            return nodes->GetNode(key)->Value(true);
        } catch (const VbError&) {
            // setTemp1Case shifts a ModBus word down 8 bits, so the fallback shifts the written
            // value up first: 0x0A becomes 0x0A00 and is stored as 0x0A again.
            return modbus ? written << 8 : written;
        }
    };
    m_settings.setTemp1Case(reported(m_settings.Temp1IRCase(), c1));
    m_settings.setTemp2Case(reported(m_settings.Temp2IRCase(), c2));
    return true;
}

void frmM7310SensorConfig::btnUpdateTempFormat_Click() {
    VerifiedWrite::Change change(m_sens);
    bool done = false;
    bool lost = false;
    try {
        done = updateTempFormat(change);
    } catch (const VbError& e) {
        lost = VerifiedWrite::LostOnTheLine(e);
    }
    tell(done ? VerifiedWrite::ChangeMadeText(m_sens, QStringLiteral("Temperature format changed"))
              : change.failedText(QStringLiteral("Could not change temperature format"), lost));
}

void frmM7310SensorConfig::btnUpdateNetworkD_Click() {
    // The unit speaks ModBus too: it is given only an ID both protocols
    // reach, 1 to 29, as the refusal tells the technician.
    const std::optional<int> id =
        TypedNetworkId(m_txtNewID->text(), NetworkIds::LowestOfBothProtocols, NetworkIds::Highest);
    if (!id) {
        tell(QStringLiteral("Invalid Sensor ID!\r\n\r\nSensor ID must be greater then 0 and less "
                            "then 30"),
             QStringLiteral("Invalid Sensor ID"));
        return;
    }
    // A valid ID the unit did not take (a refused unlock, a failed
    // transfer) is a change that was not made, not an invalid ID.
    const QString cell = QStringLiteral("eaSensorID_0");
    // The write count before the attempt lets the failure message tell whether this cell was
    // acknowledged since then.
    const WriteCount before = VerifiedWrite::WritesSoFar(m_sens);
    try {
        m_sens.ArrayLevel()->GetNode(cell)->setValue(*id, true);
    } catch (const VbError& e) {
        // The ID is one cell: acknowledged, it is the whole change.
        tell(VerifiedWrite::FailedChangeText(
            m_sens, before, QStringLiteral("Could not change network ID"),
            VerifiedWrite::LostOnTheLine(e),
            VerifiedWrite::Acknowledged(m_sens, before, cell, static_cast<float>(*id))));
        return;
    }
    // The model and the current-ID box change only after the write has returned without error.
    m_settings.setSensorID(static_cast<int16_t>(*id));
    m_txtCurrentID->setText(QString::number(*id));
    tell(VerifiedWrite::ChangeMadeText(m_sens, QStringLiteral("Sensor ID changed")) +
         QStringLiteral("\r\n\r\nSensor must be restarted for changes to take effect"));
}

}  // namespace ventora
