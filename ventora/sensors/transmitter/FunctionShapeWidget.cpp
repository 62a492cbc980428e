/*
 * Paints one transfer-shape or sign picture and reports clicks on it. curveOf builds the curve on
 * a unit square from the shape's FunctionShapes entry: the kind picks the outline, the sign flag
 * picks which half of the input drives a signed kind, and a slope flag other than 1 mirrors the
 * curve vertically. Numbers from ShapeCount up are the sign pictures: both draw the unsigned
 * digital step, mirrored for NegativeSign. paintEvent scales the unit curve into the widget inside
 * a 4 pixel margin, with output rising upward.
 */
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include "ventora/sensors/transmitter/TransferFunctions.h"

namespace ventora::transmitter {

namespace {

// The curve on a unit square (x right, y up), for each picture number.
QPolygonF curveOf(int shape) {
    // Sign pictures count as rising only for PositiveSign, so NegativeSign (13) is mirrored.
    const bool positiveSlope = shape < ShapeCount
                                   ? FunctionShapes[static_cast<size_t>(shape)].slopeFlag == 1
                                   : shape == FunctionShapeWidget::PositiveSign;
    const bool negativeSign =
        shape < ShapeCount && FunctionShapes[static_cast<size_t>(shape)].signFlag == 1;
    const ShapeKind kind = shape < ShapeCount ? FunctionShapes[static_cast<size_t>(shape)].kind
                                              : ShapeKind::DigitalWithoutSign;
    QPolygonF curve;
    switch (kind) {
        case ShapeKind::AnalogueWithoutSign:
            // A ramp from input 0.2 to 0.8 between output levels 0.1 and 0.9.
            curve << QPointF(0, 0.1) << QPointF(0.2, 0.1) << QPointF(0.8, 0.9) << QPointF(1, 0.9);
            break;
        case ShapeKind::DigitalWithoutSign:
            curve << QPointF(0, 0.1) << QPointF(0.5, 0.1) << QPointF(0.5, 0.9) << QPointF(1, 0.9);
            break;
        case ShapeKind::AnalogueWithSign:
            // Only one half of the input range drives the output.
            if (negativeSign)
                curve << QPointF(0, 0.9) << QPointF(0.5, 0.1) << QPointF(1, 0.1);
            else
                curve << QPointF(0, 0.1) << QPointF(0.5, 0.1) << QPointF(1, 0.9);
            break;
        case ShapeKind::DigitalWithSign:
            // The step sits at a quarter of the input for a negative sign and at three quarters
            // for a positive one.
            if (negativeSign)
                curve << QPointF(0, 0.9) << QPointF(0.25, 0.9) << QPointF(0.25, 0.1)
                      << QPointF(1, 0.1);
            else
                curve << QPointF(0, 0.1) << QPointF(0.75, 0.1) << QPointF(0.75, 0.9)
                      << QPointF(1, 0.9);
            break;
    }
    // Mirroring maps y to 1 - y, so a step from 0.1 up to 0.9 becomes one from 0.9 down to 0.1.
    if (!positiveSlope)
        for (QPointF& p : curve) p.setY(1.0 - p.y());
    return curve;
}

}  // namespace

FunctionShapeWidget::FunctionShapeWidget(int shape, QWidget* parent)
    : QWidget(parent), m_shape(shape) {}

void FunctionShapeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    // A 4 pixel margin keeps the axes and curve off the edge.
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    QPolygonF curve;
    // Widget y grows downward, so y is flipped: a point at 0.1 lands near the bottom of the area.
    for (const QPointF& p : curveOf(m_shape))
        curve << QPointF(area.left() + p.x() * area.width(), area.bottom() - p.y() * area.height());
    painter.setPen(QPen(Qt::green, 2));
    painter.drawPolyline(curve);
}

void FunctionShapeWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the widget counts, so dragging off it cancels the click.
    if (rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace ventora::transmitter
