#pragma once

#include <QFrame>

class QLineEdit;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// The sequential controller's settings (pctSecCont, variant 4): set points
// of temperature (0/1) and CO2 (18/19), the proportional ranges kept as
// function points (ventilation on temperature as P4's span 122..125,
// cooling as P2's points 112..115, ventilation on CO2 as P3's 117..120),
// the minimum ventilation as Out 2's baseline 142, and both outputs'
// values.
class SequentialPanel : public QFrame {
    Q_OBJECT

public:
    explicit SequentialPanel(QWidget* parent);

    // The set points and the minimum take what their cells hold.
    void connectTo(sensors::SensorFrame& frame);
    void updateFromImage();
    void writeToImage();
    void showLiveValues();

private:
    QLineEdit* m_setPointTemp = nullptr;
    QLineEdit* m_setPointCo2 = nullptr;
    QLineEdit* m_ventTempRange = nullptr;
    QLineEdit* m_coolTempRange = nullptr;
    QLineEdit* m_ventCo2Range = nullptr;
    QLineEdit* m_minVent = nullptr;
    QLineEdit* m_out1 = nullptr;
    QLineEdit* m_out2 = nullptr;
};

}  // namespace ventora::transmitter
