#pragma once

#include <QString>
#include <functional>

#include "ventora/sensors/frame/SensorFrame.h"

class QLabel;
class QLineEdit;
class QMenu;

// A small window on the sensor frame, for the frame's tests: a platform-61
// policy by default, the standard menus, buttons, cbxSimulated, four channel
// boxes, txbID, one settings box and one picker. Its memory map:
//   txbLevel    EEPROM 76-77, a word high byte first
//   txbID       EEPROM 32
//   txbCHact(i) RAM 20 + 2i, a word (the polled measurements)
class FrameTestWindow : public ventora::sensors::SensorFrame {
    Q_OBJECT

public:
    explicit FrameTestWindow(ventora::sensors::ActionPolicy policy);

    bool FormUpdateInit() override;
    bool FormUpdate() override;
    bool FormRead() override;
    void SimMode(bool SimOn) override;
    void Simulate() override;
    bool FormUpdateM() override;
    bool FormReadM() override;
    bool SimulateDue() const override { return simulateDue; }

    QLineEdit* txbLevel() const { return m_level; }
    QLineEdit* txbID() const { return m_id; }
    QLabel* lblUnit() const { return m_unit; }
    QMenu* mChannels() const { return m_channels; }

    // What the frame called, for the tests.
    int formUpdateInits = 0;
    int formUpdates = 0;
    int formReads = 0;
    int formUpdateMs = 0;
    int simModes = 0;
    int simulations = 0;
    // What FormUpdate and SimulateDue answer.
    bool formUpdateResult = true;
    bool simulateDue = true;

private:
    QLineEdit* m_level;
    QLineEdit* m_id;
    QLabel* m_unit;
    QMenu* m_channels;
};
