#include "ventora/sensors/transmitter/SequentialPanel.h"

#include <QLabel>
#include <QLineEdit>

#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"

namespace ventora::transmitter {

namespace {

// A range's A point: its B point mirrored around the offset 5000 that a
// point word carries, so that the range runs as far below the set point as
// above it. A negative word would wrap into a point no unit can hold.
constexpr float kPointOffset = 5000.0f;

float MirroredPoint(float b) {
    return kPointOffset - (b - kPointOffset);
}

kit::SettingRange MirroredRange(const QString& caption, float channel) {
    return ChannelWordRange(caption, UnitText(channel), channel, 0, 2 * kPointOffset);
}

}  // namespace

SequentialPanel::SequentialPanel(QWidget* parent) : QFrame(parent) {
    makePanel(this, QStringLiteral("pctSecCont"), 4290, 4245);
    caption(QStringLiteral("Sequential control settings"), this, twips(60, 30, 3000, 255));
    struct Row {
        QLineEdit** box;
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {&m_setPointTemp, "txbV4SetPtemp", "Set point temp"},
        {&m_setPointCo2, "txbV4SetPCO2", "Set point CO2"},
        {&m_ventTempRange, "txbV4PrangeVentTemp", "P-range vent temp"},
        {&m_coolTempRange, "txbV4PrangeCoolTemp", "P-range cool temp"},
        {&m_ventCo2Range, "txbV4PrangeVentCO2", "P-range vent CO2"},
        {&m_minVent, "txbV4MinVent", "Min vent"},
        {&m_out1, "txbV4Out1Out", "Out 1"},
        {&m_out2, "txbV4Out2Out", "Out 2"},
    };
    int top = 420;
    for (const Row& r : rows) {
        caption(QLatin1String(r.text), this, twips(60, top + 30, 2200, 255));
        *r.box = settingBox(QLatin1String(r.name), this, twips(2400, top, 900, 285));
        top += 420;
    }
    m_out1->setReadOnly(true);
    m_out2->setReadOnly(true);
}

void SequentialPanel::connectTo(sensors::SensorFrame& frame) {
    frame.KeepInRange(m_setPointTemp, [] {
        return std::optional(SetPointRange(QStringLiteral("Set point temp"), ChannelTemp));
    });
    frame.KeepInRange(m_setPointCo2, [] {
        return std::optional(SetPointRange(QStringLiteral("Set point CO2"), ChannelCo2));
    });
    frame.KeepInRange(m_minVent,
                      [] { return std::optional(BaselineRange(QStringLiteral("Min vent"))); });
    // Each range goes into its function's B point and its mirror around the
    // points' offset 5000 into A: both must be points, 0..10000 raw.
    frame.KeepInRange(m_coolTempRange, [] {
        return std::optional(MirroredRange(QStringLiteral("P-range cool temp"), ChannelTemp));
    });
    frame.KeepInRange(m_ventCo2Range, [] {
        return std::optional(MirroredRange(QStringLiteral("P-range vent CO2"), ChannelCo2));
    });
    // The temperature range is P4's B point less its A point: A must stay a
    // point below the B point the unit holds.
    frame.KeepInRange(m_ventTempRange, [this] {
        const double ventB = Common::ParseNumber(PointText(cell(124), cell(125), ChannelTemp));
        const kit::SettingRange a = PointRange(QString(), ChannelTemp);
        return std::optional(kit::SettingRange(QStringLiteral("P-range vent temp"),
                                               ventB - a.high(), ventB - a.low(),
                                               UnitText(ChannelTemp)));
    });
}

void SequentialPanel::updateFromImage() {
    m_setPointTemp->setText(SetPointText(cell(0), cell(1), ChannelTemp));
    m_setPointCo2->setText(SetPointText(cell(18), cell(19), ChannelCo2));
    const float ventB = Common::ParseNumber(PointText(cell(124), cell(125), ChannelTemp));
    const float ventA = Common::ParseNumber(PointText(cell(122), cell(123), ChannelTemp));
    // Both points are shown in the channel's decimals and so is their
    // difference: 2.3 - 2.2 in Singles is 0.0999999, which must show as 0.1.
    const float divisor = ChannelDivisor(ChannelTemp);
    const float range = ventB - ventA;
    m_ventTempRange->setText(NumberText(divisor > 0 ? RoundToDecimals(range, divisor) : range));
    m_coolTempRange->setText(PointText(cell(114), cell(115), ChannelTemp));
    m_ventCo2Range->setText(PointText(cell(119), cell(120), ChannelCo2));
    m_minVent->setText(QString::number(BaselineValue(cell(142))));
}

void SequentialPanel::writeToImage() {
    setWord(0, SetPointWord(m_setPointTemp->text(), ChannelTemp));
    setWord(18, SetPointWord(m_setPointCo2->text(), ChannelCo2));
    const float ventB = Common::ParseNumber(PointText(cell(124), cell(125), ChannelTemp));
    const float a = ventB - Common::ParseNumber(m_ventTempRange->text());
    setPointKeepingFlag(122, PointWord(NumberText(a), ChannelTemp));
    const float cool = TextToValue(m_coolTempRange->text(), ChannelTemp, false);
    setPointKeepingFlag(112, PointWord(MirroredPoint(cool)));
    setPointKeepingFlag(114, PointWord(cool));
    const float vent = TextToValue(m_ventCo2Range->text(), ChannelCo2, false);
    setPointKeepingFlag(117, PointWord(MirroredPoint(vent)));
    setPointKeepingFlag(119, PointWord(vent));
    cell(142) = BaselineByte(Common::ParseNumber(m_minVent->text()));
}

void SequentialPanel::showLiveValues() {
    showChannelValue(m_out1, 1.0f);
    showChannelValue(m_out2, 0.0f);
}

}  // namespace ventora::transmitter
