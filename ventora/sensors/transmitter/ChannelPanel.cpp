/*
 * Builds a fixed column of seven channel rows and an "Off line" check box, then fills the rows at
 * run time from the device's channel list. layRows decides which rows are shown and stores each
 * shown row's channel code in its frame's "Tag" property. showLiveValues reads that tag back to
 * fetch the value, so layRows must run before it. fillSimulationInputs collects the names and
 * typed values of all seven rows, hidden ones included.
 */
#include "ventora/sensors/transmitter/ChannelPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "ventora/engine/Common.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"

namespace ventora::transmitter {

ChannelPanel::ChannelPanel(QWidget* parent) : QFrame(parent) {
    makePanel(this, QStringLiteral("pctChannels"), 1995, 3165);
    caption(QStringLiteral("Channels"), this, twips(60, 30, 1800, 255));
    for (int k = 0; k < RowCount; ++k) {
        Row& r = m_rows[static_cast<size_t>(k)];
        r.frame = named(new QFrame(this), indexed("pctChannel", k));
        // Rows are 315 twips high on a 330 twip pitch below the caption, so row 6 starts at 300 +
        // 1980 = 2280 and ends at 2595.
        r.frame->setGeometry(twips(30, 300 + 330 * k, 1935, 315));
        r.name = named(caption(QStringLiteral("CH%1").arg(k), r.frame, twips(30, 30, 700, 255)),
                       indexed("lblCH_Name", k));
        // Wide enough for a word in hundredths ("605.35") or tenths ("6553.5").
        r.value = settingBox(indexed("txbCHact", k), r.frame, twips(735, 0, 735, 285));
        setColours(r.value, sensors::SensorFrame::liveChannelText(),
                   sensors::SensorFrame::panelColour());
        r.unit =
            named(caption(QString(), r.frame, twips(1485, 30, 435, 255)), indexed("lblCH_Type", k));
    }
    m_simulated =
        named(new QCheckBox(QStringLiteral("Off line"), this), QStringLiteral("cbxSimulated"));
    // Only the size is set here; placeSimulatedBox sets the position from the panel's height.
    m_simulated->resize(twips(0, 0, 1500, 255).size());
    whiteCaption(m_simulated);
}

void ChannelPanel::layRows() {
    size_t k = 0;
    // Codes 0..13 are tried in order and k counts filled rows, so shown rows pack from the top:
    // with codes 0, 2 and 5 present, rows 0..2 get tags "0", "2", "5" and rows 3..6 are hidden.
    for (int n = 0; n <= 13; ++n) {
        const auto code = static_cast<float>(n);
        // A device may list more row channels than the window has rows: the
        // extra ones stay in the menus only.
        if (k < m_rows.size() && ChannelPresent(code, true, true)) {
            Row& r = m_rows[k];
            r.frame->setVisible(true);
            // The code read back by showLiveValues.
            r.frame->setProperty("Tag", QString::number(n));
            r.name->setText(ChannelName(code, false));
            r.unit->setText(UnitText(code));
            ++k;
        }
    }
    // Rows left unfilled are hidden, including ones filled by an earlier call.
    for (; k < m_rows.size(); ++k) m_rows[k].frame->hide();
}

void ChannelPanel::placeSimulatedBox() {
    m_simulated->setVisible(true);
    // Measured up from the bottom edge, so this must run after the panel has its final height.
    m_simulated->move(px(90), height() - px(255));
    // Each placement resets the caption, undoing any setSimulatedCaption.
    m_simulated->setText(QStringLiteral("Off line"));
}

void ChannelPanel::setSimulatedCaption(const QString& text) {
    m_simulated->setText(text);
}

bool ChannelPanel::simulatedTicked() const {
    return m_simulated->checkState() == Qt::Checked;
}

void ChannelPanel::showLiveValues() {
    for (const Row& r : m_rows) {
        // A row never laid has no Tag, which would read as code 0, so hidden rows are skipped.
        if (r.frame->isHidden()) continue;
        showChannelValue(r.value, r.frame->property("Tag").toString().toFloat());
    }
}

void ChannelPanel::fillSimulationInputs(TransmitterSimulation::Inputs& in) const {
    // Hidden rows are included, with the name they last had or their constructor caption "CHk".
    for (const Row& r : m_rows) {
        in.channelNames.push_back(r.name->text());
        in.channelValues.push_back(Common::ParseNumber(r.value->text()));
    }
}

}  // namespace ventora::transmitter
