#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "common/VbMath.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/transmitter/CellEncodings.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

// The controls' binding to the EEPROM image. Cells are named by their EEPROM
// address; a function i (P1 = 0 .. P6 = 5) takes the five bytes from 106 + 5i,
// an output k (0..3) the three bytes from 138 + 3k.
namespace ventora::transmitter {

namespace {


// ---- Cells ----
constexpr int CellId = 32;
constexpr int CellDisplay = 50;  // slots 1 and 2; 51 holds slots 3 and 4
constexpr int CellDigitalLevel = 96;
constexpr int CellFunctions = 106;
constexpr int CellTriggerLevel = 136;
constexpr int CellTriggerTime = 137;
constexpr int CellOutputs = 138;
constexpr int CellVavVariant = 173;
constexpr int CellVavMinimum = 148;
constexpr int CellSpanHigh = 124;  // P4's B point
constexpr int CellP5Slope = 129;   // P5's B point high byte

float& cell(int address) {
    return EEImage[static_cast<size_t>(address)];
}
int byteOf(int address) {
    return static_cast<int>(vb::RoundHalfEven(cell(address)));
}
int inputCell(int i) {
    return CellFunctions + 5 * i;
}
int aHigh(int i) {
    return CellFunctions + 1 + 5 * i;
}
int bHigh(int i) {
    return CellFunctions + 3 + 5 * i;
}
int routeCell(int k) {
    return CellOutputs + 3 * k;
}
int baselineCell(int k) {
    return CellOutputs + 1 + 3 * k;
}
int modeCell(int k) {
    return CellOutputs + 2 + 3 * k;
}

bool ticked(const QCheckBox* box) {
    return box->checkState() == Qt::Checked;
}
void tick(QCheckBox* box, bool on) {
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void setWord(int high, const Word& w) {
    cell(high) = w.high;
    cell(high + 1) = w.low;
}
// A point word over the function's flag in bit 7 of the high byte.
void setPointKeepingFlag(int high, const Word& w) {
    cell(high) = KeepFlag(cell(high), w.high);
    cell(high + 1) = w.low;
}

}  // namespace

int frm6::itemOfCaption(QAction* const* items, int count, const QString& caption, int current) {
    if (current >= 0 && current < count && items[current]->text() == caption) return current;
    int hidden = -1;
    for (int j = 0; j < count; ++j) {
        if (items[j]->text() != caption) continue;
        if (items[j]->isVisible()) return j;
        if (hidden < 0) hidden = j;
    }
    return hidden;
}

// ---- FormUpdate ----

bool frm6::FormUpdate() {
    txbID->setText(NumberText(cell(CellId)));
    txbSN->setText(SerialNumberText());
    for (int s = 0; s < 4; ++s) {
        const int byte = byteOf(CellDisplay + s / 2);
        const int code = s % 2 == 0 ? (byte & 0x0F) : (byte & 0xF0) / 16;
        // Codes 14 and 15 name no channel: shown by number, kept as stored.
        lblDisp[static_cast<size_t>(s)]->setText(code < 14
                                                     ? mCHannel[static_cast<size_t>(code)]->text()
                                                     : QStringLiteral("CH%1").arg(code));
    }
    const float variant = GetVariant();
    const int config = ConfigByte();
    if (variant == 1.0f) {
        updateVavPanel(config);
    } else if (variant == 3.0f) {
        updateJumperPanel();
    } else if (variant == 4.0f) {
        updateSequentialPanel();
    } else if (variant == 0.0f || variant == 2.0f) {
        for (int i = 0; i < FunctionCount; ++i) {
            FunctionPanel& f = m_functionPanels[static_cast<size_t>(i)];
            for (int k = 0; k < OutputCount; ++k)
                tick(f.cbxFout[static_cast<size_t>(k)],
                     i < 5 ? Bit(cell(routeCell(k)), i) : Bit(cell(modeCell(k)), 7));
        }
        // The shapes follow the routing and the output modes.
        updateOutputs();
        updateFunctions();
        updateDigital();
        if (ticked(cbxSimulatedBox)) Simulate();
        cbxSimulatedBox->setText(QStringLiteral("Simulated"));
    }
    return true;
}

void frm6::updateOutputs() {
    for (int k = 0; k < OutputCount; ++k) {
        OutputPanel& o = m_outputs[static_cast<size_t>(k)];
        const bool digital = Bit(cell(routeCell(k)), 6);
        const bool tmo = Bit(cell(modeCell(k)), 6);
        // Both bits set: TMO counts.
        if (tmo)
            o.optOut6TMO->setChecked(true);
        else if (digital)
            o.optOut6Digital->setChecked(true);
        else
            o.optOut6Analog->setChecked(true);
        tick(o.cbxOut6Invert, Bit(cell(modeCell(k)), 4));
        o.txbOutIntTime->setText(
            QString::number(IntegrationSeconds(static_cast<float>(byteOf(modeCell(k)) & 7))));
        o.txbOutBaseLine->setText(QString::number(BaselineValue(cell(baselineCell(k)))));
    }
}

void frm6::updateFunctions() {
    for (int i = 0; i < FunctionCount; ++i) {
        FunctionPanel& f = m_functionPanels[static_cast<size_t>(i)];
        const int input = byteOf(inputCell(i));
        const float channel = static_cast<float>(input + 2);
        // An input byte beyond the menu is shown by its channel number and kept.
        f.lblFchannel->setText(input >= 0 && input < 12
                                   ? mFchannel[static_cast<size_t>(input)]->text()
                                   : QStringLiteral("CH%1").arg(input + 2));
        f.txbFa->setText(PointText(cell(aHigh(i)), cell(aHigh(i) + 1), channel));
        f.txbFb->setText(PointText(cell(bHigh(i)), cell(bHigh(i) + 1), channel));
        f.lblFaUnit->setText(UnitText(channel));
        f.lblFbUnit->setText(f.lblFaUnit->text());
        FunkTypeUpdate(i, false, !Bit(cell(aHigh(i)), 7), Bit(cell(bHigh(i)), 7));
    }
}

void frm6::updateDigital() {
    txbDigTtime->setText(QString::number(byteOf(CellTriggerTime) & 0x7F));
    lblDigTunit->setText(Bit(cell(CellTriggerTime), 7) ? mTimeUnitMin->text()
                                                       : mTimeUnitSec->text());
    txbDigTlevel->setText(LevelText(cell(CellTriggerLevel)));
    pctDigTPsign->setVisible(!LevelNegative(cell(CellTriggerLevel)));
    pctDigTNsign->setVisible(LevelNegative(cell(CellTriggerLevel)));
    for (int k = 0; k < OutputCount; ++k)
        tick(cbxDigTout[static_cast<size_t>(k)], Bit(cell(routeCell(k)), 5));
    txbDigLevel->setText(LevelText(cell(CellDigitalLevel)));
    pctDigPSign->setVisible(!LevelNegative(cell(CellDigitalLevel)));
    pctDigNSign->setVisible(LevelNegative(cell(CellDigitalLevel)));
    for (int k = 0; k < OutputCount; ++k)
        tick(cbxDigout[static_cast<size_t>(k)], Bit(cell(modeCell(k)), 5));
}

void frm6::updateVavPanel(int config) {
    if (const std::optional<int> baseline = VavDefaults::baselineCell(static_cast<uint8_t>(config))) {
        const bool swapped = config == ConfigVavOnOut2;
        const int a = BaselineValue(cell(*baseline));
        const int b = BaselineValue(cell(CellVavMinimum));
        txbUseMax->setText(QString::number(a + 100));
        txbUseMin->setText(QString::number(b - std::abs(a)));
        const int sp = swapped ? 0 : 6;
        txbSetPV1Temp->setText(SetPointText(cell(sp), cell(sp + 1), swapped ? 3.0f : 2.0f));
        txbOutV1IntTimeVAV->setText(QString::number(
            IntegrationSeconds(static_cast<float>(byteOf(swapped ? 143 : 140) & 7))));
        txbOutV1IntTime->setText(QString::number(
            IntegrationSeconds(static_cast<float>(byteOf(swapped ? 140 : 143) & 7))));
    }
    if (Bit(cell(CellP5Slope), 7))
        optV1SlopePos->setChecked(true);
    else
        optV1SlopeNeg->setChecked(true);
    txbSetPV1CO2->setText(SetPointText(cell(18), cell(19), 11.0f));
}

void frm6::updateJumperPanel() {
    if (ShowJumperBoxes) ShowJumperBoxes();
}

void frm6::updateSequentialPanel() {
    txbV4SetPtemp->setText(SetPointText(cell(0), cell(1), 3.0f));
    txbV4SetPCO2->setText(SetPointText(cell(18), cell(19), 11.0f));
    const float ventB = Common::ParseNumber(PointText(cell(124), cell(125), 3.0f));
    const float ventA = Common::ParseNumber(PointText(cell(122), cell(123), 3.0f));
    txbV4PrangeVentTemp->setText(NumberText(ventB - ventA));
    txbV4PrangeCoolTemp->setText(PointText(cell(114), cell(115), 3.0f));
    txbV4PrangeVentCO2->setText(PointText(cell(119), cell(120), 11.0f));
    txbV4MinVent->setText(QString::number(BaselineValue(cell(142))));
}

// ---- FormRead ----

bool frm6::FormRead() {
    cell(CellId) = Common::ParseNumber(txbID->text());
    for (int s = 0; s < 4; ++s) {
        const int address = CellDisplay + s / 2;
        const int byte = byteOf(address);
        const int shift = s % 2 == 0 ? 0 : 4;
        const int current = (byte >> shift) & 0x0F;
        const int code = itemOfCaption(mCHannel.data(), static_cast<int>(mCHannel.size()),
                                       lblDisp[static_cast<size_t>(s)]->text(), current);
        // A caption no item has keeps the slot as stored.
        if (code >= 0)
            cell(address) = static_cast<float>((byte & ~(0x0F << shift)) | (code << shift));
    }
    const float variant = GetVariant();
    const int config = ConfigByte();
    if (variant == 1.0f) {
        readVavPanel(config);
    } else if (variant == 3.0f) {
        readJumperPanel();
    } else if (variant == 4.0f) {
        readSequentialPanel();
    } else if (variant == 0.0f || variant == 2.0f) {
        for (int k = 0; k < OutputCount; ++k) {
            cell(routeCell(k)) = 0;
            cell(modeCell(k)) = 0;
        }
        readFunctions();
        readDigital();
        readOutputs();
    }
    return true;
}

void frm6::readFunctions() {
    for (int i = 0; i < FunctionCount; ++i) {
        FunctionPanel& f = m_functionPanels[static_cast<size_t>(i)];
        const int input = itemOfCaption(mFchannel.data(), static_cast<int>(mFchannel.size()),
                                        f.lblFchannel->text(), byteOf(inputCell(i)));
        if (input >= 0) cell(inputCell(i)) = static_cast<float>(input);
        const float channel = cell(inputCell(i)) + 2.0f;
        setWord(aHigh(i), PointWord(f.txbFa->text(), channel));
        setWord(bHigh(i), PointWord(f.txbFb->text(), channel));
        cell(aHigh(i)) += 128.0f * FunkTypeRead(i, false, true);
        cell(bHigh(i)) += 128.0f * FunkTypeRead(i, true, false);
        for (int k = 0; k < OutputCount; ++k) {
            if (!ticked(f.cbxFout[static_cast<size_t>(k)])) continue;
            if (i < 5)
                cell(routeCell(k)) += static_cast<float>(1 << i);
            else
                cell(modeCell(k)) += 128.0f;
        }
    }
}

void frm6::readDigital() {
    const bool minutes = lblDigTunit->text() == mTimeUnitMin->text();
    cell(CellTriggerTime) = TimeByte(
        static_cast<float>(vb::RoundHalfEven(Common::ParseNumber(txbDigTtime->text()))), minutes);
    cell(CellTriggerLevel) = LevelByte(Common::ParseNumber(txbDigTlevel->text()));
    for (int k = 0; k < OutputCount; ++k)
        if (ticked(cbxDigTout[static_cast<size_t>(k)])) cell(routeCell(k)) += 32.0f;
    cell(CellDigitalLevel) = LevelByte(Common::ParseNumber(txbDigLevel->text()));
    for (int k = 0; k < OutputCount; ++k)
        if (ticked(cbxDigout[static_cast<size_t>(k)])) cell(modeCell(k)) += 32.0f;
}

void frm6::readOutputs() {
    for (int k = 0; k < OutputCount; ++k) {
        OutputPanel& o = m_outputs[static_cast<size_t>(k)];
        if (o.optOut6Digital->isChecked()) cell(routeCell(k)) += 64.0f;
        if (o.optOut6TMO->isChecked()) cell(modeCell(k)) += 64.0f;
        if (ticked(o.cbxOut6Invert)) cell(modeCell(k)) += 16.0f;
        cell(modeCell(k)) +=
            static_cast<float>(IntegrationField(Common::ParseNumber(o.txbOutIntTime->text())));
        const float typed = Common::ParseNumber(o.txbOutBaseLine->text());
        if (typed > 200.0f) o.txbOutBaseLine->setText(QStringLiteral("200"));
        if (typed < -200.0f) o.txbOutBaseLine->setText(QStringLiteral("-200"));
        cell(baselineCell(k)) = BaselineByte(Common::ParseNumber(o.txbOutBaseLine->text()));
    }
}

void frm6::readVavPanel(int config) {
    if (WriteVavDefaults) WriteVavDefaults();
    cell(CellVavVariant) = 1.0f;
    const float mx = Common::ParseNumber(txbUseMax->text());
    const float mn = Common::ParseNumber(txbUseMin->text());
    cell(CellVavMinimum) = BaselineByte(100.0f - mx + mn);
    // The span word is defined for a span of at least 1 %: a narrower or
    // inverted span takes the narrowest, whose high byte still fits.
    const float span = mx - mn < 1.0f ? 1.0f : mx - mn;
    float g = 200.0f / (span / 100.0f) + 5000.0f;
    cell(CellSpanHigh) = static_cast<float>(Common::HiByte(g) + 128);
    cell(CellSpanHigh + 1) = static_cast<float>(Common::LoByte(g));
    if (const std::optional<int> baseline = VavDefaults::baselineCell(static_cast<uint8_t>(config))) {
        const bool swapped = config == ConfigVavOnOut2;
        cell(*baseline) = BaselineByte(mx - 100.0f);
        setWord(swapped ? 0 : 6, SetPointWord(txbSetPV1Temp->text(), swapped ? 3.0f : 2.0f));
        const int mode = swapped ? 143 : 140;
        cell(mode) = 128.0f;
        cell(mode) =
            static_cast<float>((byteOf(mode) & 0xF8) +
                               IntegrationField(Common::ParseNumber(txbOutV1IntTimeVAV->text())));
    }
    const int slope = byteOf(CellP5Slope) & 0x7F;
    cell(CellP5Slope) = static_cast<float>(optV1SlopePos->isChecked() ? slope + 128 : slope);
    setWord(18, SetPointWord(txbSetPV1CO2->text(), 11.0f));
}

void frm6::readJumperPanel() {
    if (DeriveJumperFunctions) DeriveJumperFunctions();
    for (int i = 0; i < FunctionCount; ++i) {
        const float channel = cell(inputCell(i)) + 2.0f;
        const auto n = static_cast<size_t>(i + 1);
        setPointKeepingFlag(aHigh(i), PointWord(NumberText(m_functions.A[n]), channel));
        setPointKeepingFlag(bHigh(i), PointWord(NumberText(m_functions.B[n]), channel));
    }
    cell(CellTriggerLevel) =
        static_cast<float>((byteOf(CellTriggerLevel) & 0x80) +
                           (static_cast<int>(LevelByte(std::fabs(TriggerLevelPercent))) & 0x7F));
}

void frm6::readSequentialPanel() {
    setWord(0, SetPointWord(txbV4SetPtemp->text(), 3.0f));
    setWord(18, SetPointWord(txbV4SetPCO2->text(), 11.0f));
    const float ventB = Common::ParseNumber(PointText(cell(124), cell(125), 3.0f));
    const float a = ventB - Common::ParseNumber(txbV4PrangeVentTemp->text());
    setPointKeepingFlag(122, PointWord(NumberText(a), 3.0f));
    const float cool = TextToValue(txbV4PrangeCoolTemp->text(), 3.0f, false);
    setPointKeepingFlag(112, PointWord(-cool));
    setPointKeepingFlag(114, PointWord(cool));
    const float vent = TextToValue(txbV4PrangeVentCO2->text(), 11.0f, false);
    setPointKeepingFlag(117, PointWord(5000.0f - (vent - 5000.0f)));
    setPointKeepingFlag(119, PointWord(vent));
    cell(142) = BaselineByte(Common::ParseNumber(txbV4MinVent->text()));
}

// ---- Function shapes ----

int frm6::VisibleShape(int Index) const {
    int shape = 0;
    const FunctionPanel& f = m_functionPanels.at(static_cast<size_t>(Index));
    for (int s = 0; s < ShapeCount; ++s)
        if (!f.shapes[static_cast<size_t>(s)]->isHidden()) shape = s;
    return shape;
}

bool frm6::RoutedToDigitalOutput(int Index) const {
    const FunctionPanel& f = m_functionPanels.at(static_cast<size_t>(Index));
    for (int k = 0; k < OutputCount; ++k)
        if (ticked(f.cbxFout[static_cast<size_t>(k)]) &&
            m_outputs[static_cast<size_t>(k)].optOut6Digital->isChecked())
            return true;
    return false;
}

void frm6::FunkTypeUpdate(int Index, bool NextPict, bool PosSign, bool PosSlope) {
    if (Index < 0 || Index >= FunctionCount) return;
    const ShapeKind kind = KindOf(Index, RoutedToDigitalOutput(Index));
    const int shape =
        NextPict ? NextShape(kind, VisibleShape(Index)) : ShapeFor(kind, PosSign, PosSlope);
    FunctionPanel& f = m_functionPanels[static_cast<size_t>(Index)];
    for (FunctionShapeWidget* picture : f.shapes) picture->hide();
    f.shapes[static_cast<size_t>(shape)]->show();
}

uint8_t frm6::FunkTypeRead(int Index, bool slope, bool sign) const {
    if (Index < 0 || Index >= FunctionCount) return 0;
    int signFlag = 0;
    int slopeFlag = 0;
    const FunctionPanel& f = m_functionPanels[static_cast<size_t>(Index)];
    for (int s = 0; s < ShapeCount; ++s) {
        if (f.shapes[static_cast<size_t>(s)]->isHidden()) continue;
        signFlag = FunctionShapes[static_cast<size_t>(s)].signFlag;
        slopeFlag = FunctionShapes[static_cast<size_t>(s)].slopeFlag;
    }
    uint8_t result = 0;
    if (slope) result = static_cast<uint8_t>(slopeFlag);
    if (sign) result = static_cast<uint8_t>(signFlag);
    return result;
}

float frm6::GetFunkResult(float FunkNr, float input) const {
    return transmitter::GetFunkResult(m_functions, FunkNr, input);
}

}  // namespace ventora::transmitter
