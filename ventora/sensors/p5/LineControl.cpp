/*
 * Draws a single line across its whole parent. The end points are held in twips; each setter asks
 * for a repaint, and the paint scales them to pixels.
 */
#include "ventora/sensors/p5/LineControl.h"

#include <QEvent>
#include <QPainter>

namespace ventora::sensors::p5 {

LineControl::LineControl(const QColor& colour, QWidget* parent)
    : QWidget(parent), m_colour(colour) {
    // Clicks pass through to the controls drawn underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a parent yet, event() sizes the widget on its later ParentChange or Show.
    if (parent) setGeometry(parent->rect());
}

void LineControl::setX1(int twips) {
    m_x1 = twips;
    update();
}

void LineControl::setPoints(int x1, int y1, int x2, int y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    update();
}

bool LineControl::event(QEvent* event) {
    // The line spans its parent whatever size the parent takes.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        if (parentWidget()) setGeometry(parentWidget()->rect());
    return QWidget::event(event);
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(m_colour, 2));
    // Dividing by 15 turns twips into pixels, truncating: 1500 and 1507 both land on pixel 100.
    p.drawLine(m_x1 / 15, m_y1 / 15, m_x2 / 15, m_y2 / 15);
}

}  // namespace ventora::sensors::p5
