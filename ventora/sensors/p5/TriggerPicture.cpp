/*
 * Paints a trigger graph, a white axis pair with a yellow step whose height depends on the sign,
 * and emits clicked on a left click released inside it.
 */
#include "ventora/sensors/p5/TriggerPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "ventora/sensors/frame/SensorFrame.h"

namespace ventora::sensors::p5 {

TriggerPicture::TriggerPicture(bool positive, QWidget* parent)
    : QWidget(parent), m_positive(positive) {
    setAutoFillBackground(true);
}

void TriggerPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SensorFrame::panelColour());
    const int zero = height() / 2;
    p.setPen(Qt::white);
    p.drawLine(4, 4, 4, height() - 4);
    p.drawLine(4, zero, width() - 4, zero);
    // The step's edges; its top is the reference line the window draws.
    const int y = RefY(m_positive) / 15;
    p.setPen(QPen(QColor(255, 255, 0), 2));
    p.drawLine(RefLeft / 15, zero, RefLeft / 15, y);
    p.drawLine(RefRight / 15, zero, RefRight / 15, y);
}

void TriggerPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace ventora::sensors::p5
