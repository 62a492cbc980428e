/*
 * Shared builders place controls by twips rectangles with the window's colours, and accessors read
 * and write the global EEImage, one float per byte cell. Panels use the builders while laying out.
 * The cell helpers serve every panel's image update: byteOf rounds a cell to its integer byte, and
 * setWord and setPointKeepingFlag spread a two-byte word over a high cell and the cell after it.
 */
#include "ventora/sensors/transmitter/PanelParts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "common/VbMath.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

void moveTwips(QWidget* w, int left, int top) {
    w->move(px(left), px(top));
}

QLabel* caption(const QString& text, QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    setColours(label, Qt::white, QColor());
    return label;
}

QLineEdit* settingBox(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setGeometry(geometry);
    setColours(edit, QColor(255, 255, 0), sensors::SensorFrame::panelColour());
    // Only names listed in the text-box rules get a start text; other boxes start empty.
    if (const TextBoxRules::Rule* rule = TextBoxRules::RuleOf(name))
        edit->setText(QLatin1String(rule->start));
    return edit;
}

QLabel* pickerLabel(const QString& name, const QString& text, QWidget* parent,
                    const QRect& geometry) {
    auto* label = named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    setColours(label, QColor(255, 255, 0), QColor());
    return label;
}

void connectSignPair(sensors::SensorFrame& frame, FunctionShapeWidget* positive,
                     FunctionShapeWidget* negative, QLineEdit* level) {
    // shown is the picture clicked, other is the one to reveal, and withSign is the sign given to
    // the level's text.
    const auto flips = [&frame, level](FunctionShapeWidget* shown, FunctionShapeWidget* other,
                                       QString (*withSign)(const QString&)) {
        QObject::connect(shown, &FunctionShapeWidget::clicked, level,
                         [&frame, level, shown, other, withSign] {
                             // If the frame refuses a level still being typed, nothing changes:
                             // the text, the pictures and the sign stay as they were.
                             if (!frame.AcceptTypedEdits()) return;
                             level->setText(withSign(level->text()));
                             other->show();
                             shown->hide();
                         });
    };
    // A click on the negative picture makes the level positive and shows the positive picture, and
    // the reverse for the next line.
    flips(negative, positive, &TextBoxRules::LevelPositive);
    flips(positive, negative, &TextBoxRules::LevelNegative);
}

void whiteCaption(QAbstractButton* button) {
    setColours(button, Qt::white, QColor());
}

void makePanel(QFrame* panel, const QString& name, int width, int height) {
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->resize(twips(0, 0, width, height).size());
    setColours(panel, Qt::white, sensors::SensorFrame::panelColour());
}

QFrame* markerLine(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* l = named(new QFrame(parent), name);
    l->setFrameShape(QFrame::HLine);
    l->setGeometry(geometry);
    l->hide();
    return l;
}

std::array<QCheckBox*, 4> routingBoxes(QWidget* parent, const char* name) {
    std::array<QCheckBox*, 4> boxes{};
    for (int k = 0; k < 4; ++k) {
        auto* c = named(new QCheckBox(QStringLiteral("Out %1").arg(k + 1), parent),
                        QStringLiteral("%1%2").arg(QLatin1String(name)).arg(k + 1));
        // The rows are 210 twips apart: Out 1 at 60, Out 2 at 270, Out 3 at 480 and Out 4 at 690.
        c->setGeometry(twips(2640, 60 + 210 * k, 900, 210));
        whiteCaption(c);
        boxes[static_cast<size_t>(k)] = c;
    }
    return boxes;
}

void orderRoutingBoxes(const std::array<QCheckBox*, 4>& boxes, bool swapped, bool fourth) {
    // Only captions and rows change. Each box keeps its object name and its index in the array, so
    // code reading boxes[0] still reads the first box.
    boxes[0]->setText(swapped ? QStringLiteral("Out 2") : QStringLiteral("Out 1"));
    boxes[1]->setText(swapped ? QStringLiteral("Out 1") : QStringLiteral("Out 2"));
    boxes[0]->move(boxes[0]->x(), px(swapped ? 270 : 60));
    boxes[1]->move(boxes[1]->x(), px(swapped ? 60 : 270));
    boxes[3]->setVisible(fourth);
}

void showChannelValue(QLineEdit* box, float code) {
    box->setText(ValueToText(ChannelValue(code, false), code, false, false));
}

float& cell(int address) {
    return EEImage[static_cast<size_t>(address)];
}

int byteOf(int address) {
    // The rounding is half-even: 127.5 gives 128 and 126.5 gives 126.
    return static_cast<int>(vb::RoundHalfEven(cell(address)));
}

void setWord(int high, const Word& w) {
    cell(high) = w.high;
    cell(high + 1) = w.low;
}

void setPointKeepingFlag(int high, const Word& w) {
    // KeepFlag combines the cell's current high byte with the new one, so the point's flag in bit
    // 7 comes from what the image already holds.
    cell(high) = KeepFlag(cell(high), w.high);
    cell(high + 1) = w.low;
}

bool ticked(const QCheckBox* box) {
    // Only Qt::Checked counts; a partially checked box reads as false here.
    return box->checkState() == Qt::Checked;
}

void tick(QCheckBox* box, bool on) {
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace ventora::transmitter
