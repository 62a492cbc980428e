#pragma once

#include <QColor>
#include <QWidget>

namespace ventora::sensors::p5 {

// A line whose end points are set at run time, in twips of its parent, drawn
// over the whole parent and transparent to the mouse.
class LineControl : public QWidget {
    Q_OBJECT

public:
    LineControl(const QColor& colour, QWidget* parent);

    int X1() const { return m_x1; }
    int Y1() const { return m_y1; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    void setX1(int twips);
    void setPoints(int x1, int y1, int x2, int y2);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor m_colour;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
};

}  // namespace ventora::sensors::p5
