#pragma once

#include <QFrame>
#include <array>

#include "ventora/sensors/transmitter/ChannelMenus.h"

class QLabel;
class QLineEdit;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// The device's serial number, network ID and display sequence (pctGeneral).
// Cells: the ID in 32; the four display slots as channel codes in the low
// and high nibbles of 50 and 51.
class GeneralPanel : public QFrame {
    Q_OBJECT

public:
    GeneralPanel(const ChannelMenus& menus, QWidget* parent);

    // The display slots open the channel picker.
    void connectTo(sensors::SensorFrame& frame);
    void updateFromImage();
    void writeToImage();

private:
    const ChannelMenus& m_menus;
    QLineEdit* m_serial = nullptr;
    QLineEdit* m_id = nullptr;
    std::array<QLabel*, 4> m_slots{};
};

}  // namespace ventora::transmitter
