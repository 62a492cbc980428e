#pragma once

#include <QFrame>
#include <array>

#include "ventora/sensors/transmitter/ChannelMenus.h"
#include "ventora/sensors/transmitter/model/DigitalTrigger.h"
#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

class FunctionShapeWidget;

// The digital trigger SW1 (pctDT): its level with the sign shown by one of
// two pictures, its time and time unit, its routing to the outputs, and in
// simulated mode the trig button that runs it for its time, drawn as a line
// growing over the sign picture. Cells: the level byte 136; the time byte
// 137 (unit in bit 7); the routing in bit 5 of 138 + 3k.
class TriggerPanel : public QFrame {
    Q_OBJECT

public:
    TriggerPanel(const ChannelMenus& menus, QWidget* parent);

    // Routing commits on click; the sign pictures flip the level; the unit
    // label opens the time-unit picker; trig starts the trigger.
    void connectTo(sensors::SensorFrame& frame);
    void stackSigns();
    void orderOutputBoxes(bool swapped, bool fourth);
    // The trig button shown in simulated mode; leaving it stops the line.
    void setSimulated(bool on);

    void updateFromImage();
    // Over routing bytes the caller has cleared.
    void addToImage();

    // Starts the trigger for its time, unless one runs or no time is set.
    void start();
    bool running() const { return m_trigger.running(); }
    // One step of a running trigger with a time set.
    void animate();
    void fillSimulationInputs(TransmitterSimulation::Inputs& in) const;

private:
    bool positive() const;

    const ChannelMenus& m_menus;
    QPushButton* m_trig = nullptr;
    QLineEdit* m_level = nullptr;
    QLineEdit* m_time = nullptr;
    QLabel* m_unit = nullptr;
    FunctionShapeWidget* m_positive = nullptr;
    FunctionShapeWidget* m_negative = nullptr;
    QFrame* m_positiveLine = nullptr;
    QFrame* m_negativeLine = nullptr;
    std::array<QCheckBox*, 4> m_routing{};
    DigitalTrigger m_trigger;
};

}  // namespace ventora::transmitter
