#pragma once

#include <QWidget>

namespace ventora::transmitter {

// One transfer-shape picture of a function panel, or a sign picture of the
// digital panels, painted from its number: the input runs left to right, the
// output bottom to top.
class FunctionShapeWidget : public QWidget {
    Q_OBJECT

public:
    // Shapes 0..11 as in FunctionShapes; the two sign pictures after them.
    static constexpr int PositiveSign = 12;
    static constexpr int NegativeSign = 13;

    explicit FunctionShapeWidget(int shape, QWidget* parent = nullptr);

    int shape() const { return m_shape; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_shape;
};

}  // namespace ventora::transmitter
