/*
 * Drives one output function panel: an input-channel label, A and B point boxes with units, twelve
 * stacked shape pictures of which one is shown, and four routing boxes. updateFromImage decodes
 * the five cells from 106 + 5i and the routing bits into the controls. addToImage encodes them
 * back, adding flag and routing bits onto bytes it just wrote or the caller cleared. The visible
 * picture holds the shape: FunkTypeUpdate chooses it, while FunkTypeRead and simulationInput read
 * it back. outputIsDigital must be set before shapes depend on routing, else every output counts
 * as analogue.
 */
#include "ventora/sensors/transmitter/FunctionPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "ventora/engine/Common.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/PanelParts.h"

namespace ventora::transmitter {

namespace {

// Function i starts at 106 + 5i: the input byte, the A word high then low, the B word high then
// low; P3 (i = 2) uses 116 to 120.
constexpr int CellFunctions = 106;
constexpr int kWidth = 3600;
constexpr int kHeight = 1000;
// The pictures stand right of the panel's caption.
constexpr int kShapeLeft = 270;
// The order in which the simulation looks for the visible picture.
constexpr int kSimulationOrder[] = {7, 6, 4, 5, 0, 1, 3, 2, 10, 11, 8, 9};

}  // namespace

FunctionPanel::FunctionPanel(int index, const ChannelMenus& menus, QWidget* parent)
    : QFrame(parent), m_index(index), m_menus(menus) {
    const int i = index;
    makePanel(this, indexed("pctFunction", i), kWidth, kHeight);
    named(caption(QStringLiteral("P%1").arg(i + 1), this, twips(30, 30, 240, 255)),
          indexed("lblFunctionName", i));
    for (int s = 0; s < ShapeCount; ++s) {
        auto* picture = named(new FunctionShapeWidget(s, this),
                              indexed(FunctionShapes[static_cast<size_t>(s)].picture, i));
        picture->setGeometry(twips(kShapeLeft, 60, 870, 870));
        // Picture 8 is shown until updateFromImage picks the real one.
        picture->setVisible(s == 8);
        m_shapes[static_cast<size_t>(s)] = picture;
    }
    m_channel = pickerLabel(indexed("lblFchannel", i), QStringLiteral("CH2"), this,
                            twips(1200, 60, 1300, 255));
    caption(QStringLiteral("A ="), this, twips(1200, 390, 345, 255));
    // The points are wide enough for a 15-bit point in hundredths ("277.67");
    // their units and the routing boxes stand right of them.
    m_a = settingBox(indexed("txbFa", i), this, twips(1545, 360, 735, 285));
    m_aUnit = named(caption(QString(), this, twips(2295, 390, 435, 255)), indexed("lblFaUnit", i));
    caption(QStringLiteral("B ="), this, twips(1200, 690, 345, 255));
    m_b = settingBox(indexed("txbFb", i), this, twips(1545, 660, 735, 285));
    m_bUnit = named(caption(QString(), this, twips(2295, 690, 435, 255)), indexed("lblFbUnit", i));
    // Routing boxes form a column on a 210 twip pitch, right of the unit labels.
    for (int k = 0; k < OutputCount; ++k) {
        auto* c = named(new QCheckBox(QStringLiteral("Out %1").arg(k + 1), this),
                        indexed(qPrintable(QStringLiteral("cbxFout%1").arg(k + 1)), i));
        c->setGeometry(twips(2730, 60 + 210 * k, 810, 210));
        whiteCaption(c);
        m_routing[static_cast<size_t>(k)] = c;
    }
}

void FunctionPanel::connectTo(sensors::SensorFrame& frame) {
    for (QLineEdit* point : {m_a, m_b}) {
        const QString caption = QStringLiteral("P%1 %2")
                                    .arg(m_index + 1)
                                    .arg(point == m_a ? QLatin1Char('A') : QLatin1Char('B'));
        frame.KeepInRange(point, [this, caption] {
            // Worked out on each check, so the range follows the label's current caption and not
            // only the stored byte.
            const int inputCell = CellFunctions + 5 * m_index;
            const int picked =
                m_menus.functionChannelOfCaption(m_channel->text(), byteOf(inputCell));
            // A negative result means no menu item has the caption, so the stored byte is used;
            // input 0 gives channel 2, matching the default "CH2".
            const int input = picked >= 0 ? picked : byteOf(inputCell);
            // A point is a value of its input channel: a level of what that
            // measures.
            return std::optional(PointRange(caption, static_cast<float>(input + 2)).asLevel());
        });
    }
    // Boxes the window's refresh also sets commit only on the technician's
    // click: a refresh must never commit half-filled controls.
    for (QCheckBox* box : m_routing)
        connect(box, &QAbstractButton::clicked, &frame,
                [&frame, box] { frame.CommitOnClick(box); });
    // A picture click moves to the next shape of the same kind and commits.
    for (FunctionShapeWidget* picture : m_shapes) {
        connect(picture, &FunctionShapeWidget::clicked, &frame, [this, &frame, picture] {
            frame.RunOutsideLoop(picture, [this, &frame] {
                // With NextPict true, the two flag arguments are ignored.
                FunkTypeUpdate(true, false, false);
                frame.Commit();
            });
        });
    }
    // The window is committed before the picker opens, so the popup's
    // choice lands on the image of what the technician sees.
    frame.MakePicker(
        m_channel, m_menus.functionChannels(),
        [this, &frame] {
            // The chosen channel goes into the input cell before the frame's FormUpdate runs.
            chooseChannel();
            frame.FormUpdate();
        },
        [&frame] { frame.Commit(); });
}

void FunctionPanel::chooseChannel() {
    // A negative result (no item captioned so) leaves the cell untouched.
    const int chosen = m_menus.lastFunctionChannelCaptioned(m_channel->text());
    if (chosen >= 0) cell(CellFunctions + 5 * m_index) = static_cast<float>(chosen);
}

void FunctionPanel::stackShapes() {
    // All twelve share one spot; FunkTypeUpdate keeps exactly one visible.
    for (FunctionShapeWidget* picture : m_shapes) moveTwips(picture, kShapeLeft, 60);
}

void FunctionPanel::orderOutputBoxes(bool swapped, bool fourth) {
    orderRoutingBoxes(m_routing, swapped, fourth);
}

void FunctionPanel::updateFromImage() {
    const int i = m_index;
    const int inputCell = CellFunctions + 5 * i;
    const int aHigh = inputCell + 1;
    const int bHigh = inputCell + 3;
    // P1..P5 use bit i of the route cell, P6 uses bit 7 of the mode cell; P3 routed to output 2 is
    // bit 2 (value 4) of routeCell(1).
    for (int k = 0; k < OutputCount; ++k)
        tick(m_routing[static_cast<size_t>(k)],
             i < 5 ? Bit(cell(routeCell(k)), i) : Bit(cell(modeCell(k)), 7));
    const int input = byteOf(inputCell);
    // Channel numbers run two above the stored input byte.
    const float channel = static_cast<float>(input + 2);
    // An input byte beyond the menu is shown by its channel number and kept.
    m_channel->setText(input >= 0 && input < 12 ? m_menus.functionChannelCaption(input)
                                                : QStringLiteral("CH%1").arg(input + 2));
    m_a->setText(PointText(cell(aHigh), cell(aHigh + 1), channel));
    m_b->setText(PointText(cell(bHigh), cell(bHigh + 1), channel));
    // Both points are values of the same channel, so B takes A's unit.
    m_aUnit->setText(UnitText(channel));
    m_bUnit->setText(m_aUnit->text());
    // A's bit 7 set means a negative sign and B's bit 7 set means a positive slope, the inverse of
    // what addToImage writes from FunkTypeRead.
    FunkTypeUpdate(false, !Bit(cell(aHigh), 7), Bit(cell(bHigh), 7));
}

void FunctionPanel::addToImage() {
    const int i = m_index;
    const int inputCell = CellFunctions + 5 * i;
    const int aHigh = inputCell + 1;
    const int bHigh = inputCell + 3;
    // An unknown caption keeps the stored input byte.
    const int input = m_menus.functionChannelOfCaption(m_channel->text(), byteOf(inputCell));
    if (input >= 0) cell(inputCell) = static_cast<float>(input);
    // Taken from the cell after any update, so the points are scaled for the channel being
    // written.
    const float channel = cell(inputCell) + 2.0f;
    // The flags then go into bit 7 of the high bytes by addition, on top of the words just
    // written.
    setWord(aHigh, PointWord(m_a->text(), channel));
    setWord(bHigh, PointWord(m_b->text(), channel));
    cell(aHigh) += 128.0f * FunkTypeRead(false, true);
    cell(bHigh) += 128.0f * FunkTypeRead(true, false);
    for (int k = 0; k < OutputCount; ++k) {
        if (!ticked(m_routing[static_cast<size_t>(k)])) continue;
        // P2 (i = 1) routed to output 1 adds 2 to routeCell(0); a bit not cleared beforehand would
        // carry into the next.
        if (i < 5)
            cell(routeCell(k)) += static_cast<float>(1 << i);
        else
            cell(modeCell(k)) += 128.0f;
    }
}

int FunctionPanel::visibleShape() const {
    // The last visible picture wins; 0 if none is visible.
    int shape = 0;
    for (int s = 0; s < ShapeCount; ++s)
        if (!m_shapes[static_cast<size_t>(s)]->isHidden()) shape = s;
    return shape;
}

bool FunctionPanel::routedToDigitalOutput() const {
    // With outputIsDigital unset, no output counts as digital.
    for (int k = 0; k < OutputCount; ++k)
        if (ticked(m_routing[static_cast<size_t>(k)]) && outputIsDigital && outputIsDigital(k))
            return true;
    return false;
}

void FunctionPanel::FunkTypeUpdate(bool NextPict, bool PosSign, bool PosSlope) {
    const ShapeKind kind = KindOf(m_index, routedToDigitalOutput());
    // NextPict steps from the current picture within the kind; otherwise the sign and slope flags
    // pick the shape.
    const int shape =
        NextPict ? NextShape(kind, visibleShape()) : ShapeFor(kind, PosSign, PosSlope);
    // Hiding all first leaves exactly one picture shown.
    for (FunctionShapeWidget* picture : m_shapes) picture->hide();
    m_shapes[static_cast<size_t>(shape)]->show();
}

uint8_t FunctionPanel::FunkTypeRead(bool slope, bool sign) const {
    int signFlag = 0;
    int slopeFlag = 0;
    // The flags come from the last visible picture, or stay 0 if none is visible.
    for (int s = 0; s < ShapeCount; ++s) {
        if (m_shapes[static_cast<size_t>(s)]->isHidden()) continue;
        signFlag = FunctionShapes[static_cast<size_t>(s)].signFlag;
        slopeFlag = FunctionShapes[static_cast<size_t>(s)].slopeFlag;
    }
    uint8_t result = 0;
    if (slope) result = static_cast<uint8_t>(slopeFlag);
    // When both are asked for, the sign flag overrides the slope flag.
    if (sign) result = static_cast<uint8_t>(signFlag);
    return result;
}

TransmitterSimulation::Function FunctionPanel::simulationInput() const {
    TransmitterSimulation::Function sf;
    for (int o = 0; o < OutputCount; ++o)
        sf.routed[static_cast<size_t>(o)] = m_routing[static_cast<size_t>(o)]->isChecked();
    // The channel goes over as its caption text, not its code.
    sf.channel = m_channel->text();
    sf.a = Common::ParseNumber(m_a->text());
    sf.b = Common::ParseNumber(m_b->text());
    // The first visible picture in kSimulationOrder is taken; if none is visible, sf.shape keeps
    // its default.
    for (const int shape : kSimulationOrder) {
        if (!m_shapes[static_cast<size_t>(shape)]->isHidden()) {
            sf.shape = shape;
            break;
        }
    }
    return sf;
}

}  // namespace ventora::transmitter
