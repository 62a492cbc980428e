/*
 * Maps the sequential-control panel's six texts to and from EEImage cells. Set points are stored
 * as a word offset by kZero. Points are 15-bit raw values whose high byte keeps its bit 7. Ranges
 * are stored as pairs of points and read back either as one point or as a difference of two. shown
 * inverts commit cell by cell, so both must agree on every address.
 */
#include "ventora/sensors/transmitter/model/SequentialControl.h"

#include <algorithm>

#include "ventora/frame/Common.h"
#include "ventora/frame/ImageCells.h"
#include "ventora/frame/MemoryImages.h"
#include "ventora/frame/NumberText.h"
#include "ventora/frame/SnsInfoChannels.h"
#include "ventora/sensors/transmitter/model/CellEncodings.h"

namespace ventora::transmitter {

namespace {

// Added to a set point's raw value before it is stored, so a raw value of -300 is held as 4700;
// setPointText subtracts it again.
constexpr float kZero = 5000.0f;

void storeSetPoint(int high, const QString& text, float channel) {
    float w = TextToValue(text, channel, true) + kZero;
    EEImage[high] = Common::HiByte(w);
    EEImage[high + 1] = Common::LoByte(w);
}

QString setPointText(int high, float channel) {
    return ValueToText(ImageCells::eeWord(high) - kZero, channel, true, false);
}

void storePoint(int high, float raw) {
    // PointHighByte receives the cell's old byte, so the bit-7 flag survives the write.
    EEImage[high] = CellEncodings::PointHighByte(EEImage[high], raw);
    EEImage[high + 1] = CellEncodings::PointLowByte(raw);
}

// A range as B point and its mirror about the channel's zero as A point,
// both in the channel's own scale. A channel without the +5000 zero cannot
// hold the negative end: it is limited to 0.
void storeRange(int aHigh, const QString& range, float channel) {
    const float mirrored = TextToValue(NumberText(-Common::ParseNumber(range)), channel, false);
    storePoint(aHigh, std::max(mirrored, 0.0f));
    storePoint(aHigh + 2, TextToValue(range, channel, false));
}

float pointRaw(int high) {
    // Bit 7 is masked off: a high byte 0x85 with a low byte of 16 reads as 5 * 256 + 16 = 1296.
    return static_cast<float>((ImageCells::bitsOf(EEImage[high]) & 0x7F) * 256) + EEImage[high + 1];
}

QString pointText(int high, float channel) {
    return ValueToText(pointRaw(high), channel, false, false);
}

}  // namespace

void SequentialControl::commit(const Panel& panel) {
    storeSetPoint(0, panel.setPointTemp, TempChannel);
    storeSetPoint(18, panel.setPointCO2, CO2Channel);

    // P4's B point at 124 is only read here. Its A point becomes that value minus the typed range,
    // and shown recovers the range as B minus A.
    const float ventA =
        Common::ParseNumber(pointText(124, TempChannel)) - Common::ParseNumber(panel.rangeVentTemp);
    storePoint(122, std::max(TextToValue(NumberText(ventA), TempChannel, false), 0.0f));

    storeRange(112, panel.rangeCoolTemp, TempChannel);
    storeRange(117, panel.rangeVentCO2, CO2Channel);

    EEImage[142] = CellEncodings::BaselineByte(Common::ParseNumber(panel.minVentilation));
}

SequentialControl::Panel SequentialControl::shown() {
    Panel p;
    p.setPointTemp = setPointText(0, TempChannel);
    p.setPointCO2 = setPointText(18, CO2Channel);
    p.rangeVentTemp = NumberText(Common::ParseNumber(pointText(124, TempChannel)) -
                                 Common::ParseNumber(pointText(122, TempChannel)));
    p.rangeCoolTemp = pointText(114, TempChannel);
    p.rangeVentCO2 = pointText(119, CO2Channel);
    p.minVentilation = QString::number(CellEncodings::BaselineShown(EEImage[142]));
    return p;
}

}  // namespace ventora::transmitter
