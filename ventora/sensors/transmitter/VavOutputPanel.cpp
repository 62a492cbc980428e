#include "ventora/sensors/transmitter/VavOutputPanel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "common/WriteGate.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/NumberRange.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/snscom.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {

constexpr int CellVariant = 173;
constexpr int CellMinimum = 148;
constexpr int CellSpanHigh = 124;  // P4's B point

// The VAV output's mode byte (its integration time and P6 routing), which a
// test position clears: Out 1's with &HDE, Out 2's with &HDF.
int vavModeCell(uint8_t config) {
    return modeCell(config == ConfigVavOnOut2 ? 1 : 0);
}

// What a limit box holds: a percentage of the output.
NumberRange limitRange(bool maximum) {
    return {maximum ? QStringLiteral("Output Max") : QStringLiteral("Output Min"), 0, 100,
            QStringLiteral("%")};
}

}  // namespace

VavOutputPanel::VavOutputPanel(QWidget* parent) : QFrame(parent) {
    makePanel(this, QStringLiteral("pctOutV1VAV"), 4290, 1000);
    m_name = named(caption(QStringLiteral("Out 1 VAV CO2"), this, twips(60, 30, 1800, 255)),
                   QStringLiteral("lblOutV1NameVAV"));
    caption(QStringLiteral("Int time"), this, twips(60, 360, 900, 255));
    m_intTime = settingBox(QStringLiteral("txbOutV1IntTimeVAV"), this, twips(1000, 330, 700, 285));
    caption(QStringLiteral("Output"), this, twips(60, 660, 900, 255));
    m_output = settingBox(QStringLiteral("txbOutV1OutVAV"), this, twips(1000, 630, 700, 285));
    m_output->setReadOnly(true);
    caption(QStringLiteral("Output Min"), this, twips(1740, 360, 1095, 255));
    m_minimum = settingBox(QStringLiteral("txbUseMin"), this, twips(2850, 330, 570, 285));
    caption(QStringLiteral("Output Max"), this, twips(1740, 660, 1095, 255));
    m_maximum = settingBox(QStringLiteral("txbUseMax"), this, twips(2850, 630, 570, 285));
    auto stepButton = [this](const char* name, const QString& text, int left, int top) {
        auto* b = named(new QPushButton(text, this), QLatin1String(name));
        b->setGeometry(twips(left, top, 390, 285));
        return b;
    };
    // Each button is captioned by the way it moves its box, and both rows
    // read "-" then "+": a hand that learned one row must not mis-click on
    // the other, since every click writes to the unit.
    m_minimumDown = stepButton("Command2", QStringLiteral("-"), 3435, 330);
    m_minimumUp = stepButton("Command1", QStringLiteral("+"), 3840, 330);
    m_maximumDown = stepButton("Command5", QStringLiteral("-"), 3435, 630);
    m_maximumUp = stepButton("Command6", QStringLiteral("+"), 3840, 630);
    m_marker = markerLine(QStringLiteral("lin\u00C4ndra"), this, twips(2850, 940, 1320, 15));
    m_maximum->installEventFilter(this);
    m_minimum->installEventFilter(this);
}

void VavOutputPanel::connectTo(sensors::SensorFrame& frame) {
    frame.KeepInRange(m_intTime, [this] {
        return std::optional(IntegrationRange(m_name->text() + QStringLiteral(" Int time")));
    });
    // Leaving a limit brings a number past 0 or 100 to that end itself.
    for (const bool maximum : {true, false})
        frame.KeepInRange(maximum ? m_maximum : m_minimum,
                          [maximum] { return std::optional(limitRange(maximum).clamping()); });
    // A step drives the output at once: during an action it is unavailable
    // as Send is.
    for (QPushButton* b : {m_maximumUp, m_maximumDown, m_minimumUp, m_minimumDown})
        frame.HoldDuringActions(b);
    connect(m_maximumUp, &QPushButton::clicked, this, [this, &frame] { step(frame, true, true); });
    connect(m_maximumDown, &QPushButton::clicked, this,
            [this, &frame] { step(frame, true, false); });
    connect(m_minimumUp, &QPushButton::clicked, this, [this, &frame] { step(frame, false, true); });
    connect(m_minimumDown, &QPushButton::clicked, this,
            [this, &frame] { step(frame, false, false); });
}

void VavOutputPanel::step(sensors::SensorFrame& frame, bool maximum, bool up) {
    // A step moves the limit from what its box holds, never from a text
    // still being typed there that is no number.
    if (!frame.AcceptTypedEdits()) return;
    QLineEdit* box = maximum ? m_maximum : m_minimum;
    (maximum ? m_heldMaximum : m_heldMinimum) = box->text();
    box->setText(up ? TextBoxRules::VavStepUp(box->text())
                    : TextBoxRules::VavStepDown(box->text()));
    frame.PostAction(maximum ? TextBoxRules::VavMaximumCode : TextBoxRules::VavMinimumCode, true);
}

VavOutputPanel::Shown VavOutputPanel::updateFromImage(int config) {
    const auto build = static_cast<uint8_t>(config);
    const std::optional<int> baseline = VavDefaults::baselineCell(build);
    if (!baseline) {
        m_shownMaximum = m_maximum->text();
        m_shownMinimum = m_minimum->text();
        holdUnlessEdited();
        return Shown::Limits;
    }
    const int mode = vavModeCell(build);
    m_inTestPosition = byteOf(mode) == 0;
    Shown shown = Shown::Limits;
    if (!m_inTestPosition) {
        const int a = BaselineValue(cell(*baseline));
        const int b = BaselineValue(cell(CellMinimum));
        m_maximum->setText(QString::number(a + 100));
        m_minimum->setText(QString::number(b - std::abs(a)));
        m_intTime->setText(
            QString::number(IntegrationSeconds(static_cast<float>(byteOf(mode) & 7))));
    } else if (m_hasLimits) {
        shown = Shown::KeptInTestPosition;
    } else {
        // The limits and integration time the unit left the factory with,
        // which the defaults table holds.
        const int a = BaselineValue(VavDefaults::defaultOf(*baseline, build));
        const int b = BaselineValue(VavDefaults::defaultOf(CellMinimum, build));
        m_maximum->setText(QString::number(a + 100));
        m_minimum->setText(QString::number(b - std::abs(a)));
        m_intTime->setText(QString::number(
            IntegrationSeconds(static_cast<float>(VavDefaults::defaultOf(mode, build) & 7))));
        shown = Shown::FactoryInTestPosition;
    }
    // The unit stays in the test position until a send: the marker says so.
    if (m_inTestPosition) m_marker->show();
    m_hasLimits = true;
    m_shownMaximum = m_maximum->text();
    m_shownMinimum = m_minimum->text();
    holdUnlessEdited();
    return shown;
}

bool VavOutputPanel::limitsAccepted(int config, bool quietly) const {
    // A build without a VAV output shows no limits of the unit, and what its
    // boxes held at the refresh goes back as the unit held it: only limits
    // typed since are written.
    if (!VavDefaults::baselineCell(static_cast<uint8_t>(config)) &&
        m_maximum->text() == m_shownMaximum && m_minimum->text() == m_shownMinimum)
        return true;
    // The span the unit computes is defined for a minimum from 0 up to the
    // maximum it comes with.
    const NumberRange maximum = limitRange(true);
    std::optional<NumberRange> refused;
    if (!maximum.takes(m_maximum->text())) {
        refused = maximum;
    } else {
        const NumberRange minimum(limitRange(false).caption(), 0,
                                  Common::ParseNumber(m_maximum->text()), QStringLiteral("%"));
        if (!minimum.takes(m_minimum->text())) refused = minimum;
    }
    if (!refused) return true;
    if (!quietly)
        Dialogs::current().messageBox(refused->message(), Dialogs::Buttons::Ok,
                                      Dialogs::Icon::Exclamation, UserSettings::applicationName());
    return false;
}

void VavOutputPanel::writeToImage(int config) {
    cell(CellVariant) = 1.0f;
    const float mx = Common::ParseNumber(m_maximum->text());
    const float mn = Common::ParseNumber(m_minimum->text());
    cell(CellMinimum) = BaselineByte(100.0f - mx + mn);
    // The span word is defined for a span of at least 1 %: a narrower or
    // inverted span takes the narrowest, whose high byte still fits.
    const float span = mx - mn < 1.0f ? 1.0f : mx - mn;
    float g = 200.0f / (span / 100.0f) + 5000.0f;
    cell(CellSpanHigh) = static_cast<float>(Common::HiByte(g) + 128);
    cell(CellSpanHigh + 1) = static_cast<float>(Common::LoByte(g));
    if (const std::optional<int> baseline =
            VavDefaults::baselineCell(static_cast<uint8_t>(config))) {
        cell(*baseline) = BaselineByte(mx - 100.0f);
        const int mode = vavModeCell(static_cast<uint8_t>(config));
        cell(mode) = 128.0f;
        cell(mode) = static_cast<float>((byteOf(mode) & 0xF8) +
                                        IntegrationField(Common::ParseNumber(m_intTime->text())));
    }
}

void VavOutputPanel::showLiveValue(int config) {
    if (VavDefaults::baselineCell(static_cast<uint8_t>(config)))
        showChannelValue(m_output, config == ConfigVavOnOut2 ? 1.0f : 0.0f);
}

void VavOutputPanel::changeOutput(sensors::SensorFrame& frame, bool fromMaximum) {
    frame.ShowWait(QStringLiteral("\u00C4ndrar baseline"));
    QLineEdit* box = fromMaximum ? m_maximum : m_minimum;
    const float percent = Common::ParseNumber(box->text());
    const std::optional<VavDefaults::TestWrite> write =
        VavDefaults::testWrite(static_cast<uint8_t>(ConfigByte()), percent);
    if (!write) {
        // No output of this firmware carries the VAV control: writing the
        // bytes of either would drive an output the technician did not mean.
        StatusText = QStringLiteral("This sensor has no VAV output to change");
        return;
    }
    // The unit is checked before the image takes the change: one refused
    // leaves the image as the unit holds it.
    if (const std::optional<QString> refused = WriteGate::beforeWrite()) {
        StatusText = *refused;
        return;
    }
    VavDefaults::applyToImage(*write);
    markLimit(box);
    box->setText(QString::number(write->shown));
    if (WriteSensorBlock(0, static_cast<float>(write->firstAddress), 4, true, true, false, true,
                         true, true)) {
        m_marker->show();
        (fromMaximum ? m_heldMaximum : m_heldMinimum) = box->text();
    }
}

void VavOutputPanel::holdUnlessEdited() {
    if (!m_maximum->hasFocus()) m_heldMaximum = m_maximum->text();
    if (!m_minimum->hasFocus()) m_heldMinimum = m_minimum->text();
}

bool VavOutputPanel::eventFilter(QObject* watched, QEvent* event) {
    // What the box shows as the technician enters it is what a refused
    // change of his gives way to.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_maximum) m_heldMaximum = m_maximum->text();
        if (watched == m_minimum) m_heldMinimum = m_minimum->text();
    }
    return QFrame::eventFilter(watched, event);
}

void VavOutputPanel::changeRefused(bool fromMaximum) {
    if (fromMaximum)
        m_maximum->setText(m_heldMaximum);
    else
        m_minimum->setText(m_heldMinimum);
}

void VavOutputPanel::markLimit(const QLineEdit* box) {
    // The marker runs along the box on the side away from the other limit's
    // box, so that it cannot be read as belonging to that one.
    const QLineEdit* other = box == m_maximum ? m_minimum : m_maximum;
    const int gap = px(30);
    const int y = box->y() < other->y() ? box->y() - gap - m_marker->height()
                                        : box->geometry().bottom() + gap;
    m_marker->move(m_marker->x(), y);
}

void VavOutputPanel::hideChangeMarker() {
    m_marker->hide();
}

void VavOutputPanel::forgetLimits() {
    m_hasLimits = false;
    m_inTestPosition = false;
    m_marker->hide();
}

bool VavOutputPanel::changeMarkerShown() const {
    return !m_marker->isHidden();
}

}  // namespace ventora::transmitter
