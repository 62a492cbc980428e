/*
 * Paints one function shape as a small graph: the per cent captions, the two axes and a thick
 * yellow trace. The trace's ends come from Contribution sampled at the ends of a unit input range
 * for codes below 8, and from fixed ends for codes 8 and up. A left click released inside the
 * widget emits clicked.
 */
#include "ventora/sensors/p5/ShapePicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/p5/FunctionShape.h"

namespace ventora::sensors::p5 {

ShapePicture::ShapePicture(int code, QWidget* parent) : QWidget(parent), m_code(code) {
    setAutoFillBackground(true);
}

void ShapePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SensorFrame::panelColour());
    QFont small = font();
    small.setPixelSize(8);
    p.setFont(small);
    // The 22-pixel left margin holds the right-aligned "100", "-100" and "0%" captions.
    const int left = 22;
    const int right = width() - 3;
    const int top = 4;
    const int bottom = height() - 4;
    const int zero = (top + bottom) / 2;
    p.setPen(Qt::white);
    p.drawText(QRect(0, top - 4, left - 2, 10), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("100"));
    p.drawText(QRect(0, bottom - 6, left - 2, 10), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("-100"));
    p.drawText(QRect(0, zero - 5, left - 2, 10), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("0%"));
    p.drawLine(left, top, left, bottom);
    p.drawLine(left, zero, right, zero);

    // Output at the start and end of the input range, in per cent of the
    // axis (100 at the top, -100 at the bottom).
    const bool sign = m_code < 8;
    // A = 0 and B = 1 make inputs 0 and 1 the two ends of the range, so from and to are the output
    // at the start and at the end.
    const double from = Contribution(m_code, 0.0, 0.0, 1.0);
    const double to = Contribution(m_code, 1.0, 0.0, 1.0);
    // This maps per cent to pixels around the zero line. For a height of 74, top is 4, bottom is
    // 70 and zero is 37, so 100 lands at 4 and -100 at 70.
    const auto y = [&](double percent) {
        return zero - static_cast<int>(percent / 100.0 * (zero - top));
    };
    const int a = left + (right - left) / 4;
    const int b = right - (right - left) / 4;
    double start = from;
    double end = to;
    // Codes 8 and up ignore Contribution: code 8 rises from 0 to 100, and every higher code falls
    // from 100 to 0.
    if (!sign) {
        start = m_code == 8 ? 0.0 : 100.0;
        end = m_code == 8 ? 100.0 : 0.0;
    }
    p.setPen(QPen(QColor(255, 255, 0), 2));
    // The bounds test keeps -1 and codes past the table from indexing kShapes; such codes draw as
    // a ramp.
    const bool digital =
        m_code >= 0 && m_code < 10 && kShapes[static_cast<std::size_t>(m_code)].digital;
    // A digital shape jumps at the midpoint. An analogue shape ramps between the quarter points a
    // and b and is flat outside them.
    if (digital) {
        const int mid = (a + b) / 2;
        p.drawLine(left, y(start), mid, y(start));
        p.drawLine(mid, y(start), mid, y(end));
        p.drawLine(mid, y(end), right, y(end));
    } else {
        p.drawLine(left, y(start), a, y(start));
        p.drawLine(a, y(start), b, y(end));
        p.drawLine(b, y(end), right, y(end));
    }
}

void ShapePicture::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged out of the widget and released elsewhere does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace ventora::sensors::p5
