#pragma once

#include <QFrame>

#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// One analogue output Out 1..Out 4 (pctOut(k)): its mode (analogue or
// normal, digital, TMO), inversion, integration time, base line and the
// value it gives. Cells: digital mode in bit 6 of 138 + 3k; the base line
// in 139 + 3k; TMO in bit 6, invert in bit 4 and the integration time in
// bits 0..2 of 140 + 3k.
class OutputPanel : public QFrame {
    Q_OBJECT

public:
    OutputPanel(int index, QWidget* parent);

    // The mode buttons and the invert box commit on the technician's click.
    void connectTo(sensors::SensorFrame& frame);
    void setCaption(const QString& text);
    bool isDigital() const;

    void updateFromImage();
    // Over routing and mode bytes the caller has cleared.
    void addToImage();

    // The output's value: live from channel code, or as simulated.
    void showLiveValue(float code);
    void showSimulated(int value);
    TransmitterSimulation::Output simulationInput() const;

private:
    int m_index;
    QLabel* m_name = nullptr;
    QRadioButton* m_analog = nullptr;
    QRadioButton* m_digital = nullptr;
    QRadioButton* m_tmo = nullptr;
    QCheckBox* m_invert = nullptr;
    QLineEdit* m_intTime = nullptr;
    QLineEdit* m_baseLine = nullptr;
    QLineEdit* m_output = nullptr;
};

}  // namespace ventora::transmitter
