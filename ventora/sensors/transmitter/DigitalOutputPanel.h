#pragma once

#include <QFrame>
#include <array>

#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

class FunctionShapeWidget;

// The digital output SW2 (pctD): its switching level with the sign shown by
// one of two pictures, its routing to the outputs, and in simulated mode
// the Active box that switches it. Cells: the level byte 96; the routing in
// bit 5 of 140 + 3k.
class DigitalOutputPanel : public QFrame {
    Q_OBJECT

public:
    explicit DigitalOutputPanel(QWidget* parent);

    // Routing and Active commit on click; the sign pictures flip the level.
    void connectTo(sensors::SensorFrame& frame);
    void stackSigns();
    void orderOutputBoxes(bool swapped, bool fourth);
    void setSimulated(bool on);

    void updateFromImage();
    // Over mode bytes the caller has cleared.
    void addToImage();
    void fillSimulationInputs(TransmitterSimulation::Inputs& in) const;

private:
    QLineEdit* m_level = nullptr;
    QCheckBox* m_active = nullptr;
    FunctionShapeWidget* m_positive = nullptr;
    FunctionShapeWidget* m_negative = nullptr;
    std::array<QCheckBox*, 4> m_routing{};
};

}  // namespace ventora::transmitter
