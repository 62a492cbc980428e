#pragma once

#include <QWidget>

namespace ventora::sensors::p5 {

// One transfer shape of an output function, drawn from its code: the axis
// captions "100", "-100" and "0%" and the graph of the output over the input
// range A to B (a ramp for the analogue shapes, a step for the digital ones).
class ShapePicture : public QWidget {
    Q_OBJECT

public:
    ShapePicture(int code, QWidget* parent = nullptr);
    int code() const { return m_code; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_code;
};

}  // namespace ventora::sensors::p5
