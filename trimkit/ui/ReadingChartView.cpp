/*
 * Paints the ReadingChart it holds by reference: an auto-filled white background, then the chart's
 * segments, computed for the widget's current width and height, in blue.
 */
#include "trimkit/ui/ReadingChartView.h"

#include <QPainter>

#include "trimkit/ReadingChart.h"

namespace TRIMKIT_NS {

ReadingChartView::ReadingChartView(const ReadingChart& chart, QWidget* parent)
    : QWidget(parent), m_chart(chart) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ReadingChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 255)));
    painter.drawLines(m_chart.segments(width(), height()));
}

}  // namespace TRIMKIT_NS
