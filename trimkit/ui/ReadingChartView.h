#pragma once

#include <QWidget>

#include "common/BuildVariant.h"

namespace TRIMKIT_NS {

class ReadingChart;

// The picture box of the live-reading dialog: draws the chart's segments in
// blue over a white ground.
class ReadingChartView : public QWidget {
    Q_OBJECT

public:
    ReadingChartView(const ReadingChart& chart, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ReadingChart& m_chart;
};

}  // namespace TRIMKIT_NS
