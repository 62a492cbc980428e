#pragma once

#include <QWidget>

namespace ventora::sensors::p5 {

// The graph of a positive or negative trigger: the output steps by the level
// for the trigger's time. Its reference line (the step's top) is a child
// LineControl that the window names and uses for the progress animation.
class TriggerPicture : public QWidget {
    Q_OBJECT

public:
    TriggerPicture(bool positive, QWidget* parent = nullptr);

    // Size and reference line, in twips: the line runs from (RefRight, y)
    // back to (RefLeft, y), so a progress line grows from left to right.
    static constexpr int Width = 1200;
    static constexpr int Height = 600;
    static constexpr int RefLeft = 240;
    static constexpr int RefRight = 1050;
    static int RefY(bool positive) { return positive ? 90 : 510; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_positive;
};

}  // namespace ventora::sensors::p5
