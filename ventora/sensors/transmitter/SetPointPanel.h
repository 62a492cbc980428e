#pragma once

#include <QFrame>

class QLineEdit;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// The VAV controller's set points (pctSetpV1, variant 1): CO2 in the word
// 18/19; the temperature in 6/7 when the VAV control is on Out 1
// (configuration byte &HDE), in 0/1 when on Out 2 (&HDF), and not at all
// with any other byte.
class SetPointPanel : public QFrame {
    Q_OBJECT

public:
    explicit SetPointPanel(QWidget* parent);

    // The boxes take what their words hold.
    void connectTo(sensors::SensorFrame& frame);
    void updateFromImage(int config);
    void writeToImage(int config);

private:
    QLineEdit* m_co2 = nullptr;
    QLineEdit* m_temperature = nullptr;
};

}  // namespace ventora::transmitter
