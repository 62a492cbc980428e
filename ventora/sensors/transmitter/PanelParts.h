#pragma once

#include <QRect>
#include <QString>
#include <array>

#include "ventora/app/WindowLayout.h"
#include "ventora/sensors/transmitter/CellEncodings.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace ventora::sensors {
class SensorFrame;
}
namespace ventora::transmitter {
class FunctionShapeWidget;
}

// What the window's panels share to build their controls and to bind them
// to the EEPROM image.
namespace ventora::transmitter {

using layout::indexed;
using layout::menuItem;
using layout::named;
using layout::setColours;
using layout::submenu;
using layout::twips;

using layout::px;
void moveTwips(QWidget* w, int left, int top);

// The scaling channels of the set points' conversions.
inline constexpr float ChannelTemp = 3.0f;
inline constexpr float ChannelCo2 = 11.0f;

// ---- Controls ----
// A white caption on the panel colour.
QLabel* caption(const QString& text, QWidget* parent, const QRect& geometry);
// A setting box, yellow on the panel colour, holding its text before the
// first refresh (the start column of the text-box rules).
QLineEdit* settingBox(const QString& name, QWidget* parent, const QRect& geometry);
// A label that opens a picker: yellow text on the panel colour.
QLabel* pickerLabel(const QString& name, const QString& text, QWidget* parent,
                    const QRect& geometry);
// A white check box or option button caption on the panel colour.
void whiteCaption(QAbstractButton* button);
// Gives a panel its name, border, size and colours.
void makePanel(QFrame* panel, const QString& name, int width, int height);
// A thin line, hidden until it marks something.
QFrame* markerLine(const QString& name, QWidget* parent, const QRect& geometry);
// The four routing boxes "Out 1".."Out 4" of a panel, named name1..name4.
std::array<QCheckBox*, 4> routingBoxes(QWidget* parent, const char* name);
// The first two routing boxes exchanged (captions and rows) or in their
// natural order, and the fourth shown or not.
void orderRoutingBoxes(const std::array<QCheckBox*, 4>& boxes, bool swapped, bool fourth);
// A box showing the value of a channel code as the window shows live values.
void showChannelValue(QLineEdit* box, float code);
// A level's pair of sign pictures, one shown at a time: a click on the
// shown one shows the other and gives the level's text that sign; the next
// commit takes it. A level still being typed is held to its range first,
// and a refusal leaves the sign as it was.
void connectSignPair(sensors::SensorFrame& frame, FunctionShapeWidget* positive,
                     FunctionShapeWidget* negative, QLineEdit* level);

// ---- The EEPROM image ----
float& cell(int address);
int byteOf(int address);
void setWord(int high, const Word& w);
// A point word over the function's flag in bit 7 of the high byte.
void setPointKeepingFlag(int high, const Word& w);
// Ticked, not grey: what the memory map takes as set (the simulation reads
// a grey box as set).
bool ticked(const QCheckBox* box);
void tick(QCheckBox* box, bool on);

// The routing and mode bytes of output k (0..3): the functions, the trigger
// and the digital mode in 138 + 3k, the baseline in 139 + 3k, P6, TMO, the
// digital output, invert and the integration time in 140 + 3k.
inline int routeCell(int k) {
    return 138 + 3 * k;
}
inline int baselineCell(int k) {
    return 139 + 3 * k;
}
inline int modeCell(int k) {
    return 140 + 3 * k;
}

}  // namespace ventora::transmitter
