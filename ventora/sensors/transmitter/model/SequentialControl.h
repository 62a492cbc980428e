#pragma once

#include <QString>

// The sequential-control transmitter (variant 4): two set points, three
// proportional ranges and a minimum ventilation define the functions P2, P3
// and P4 and the baseline of Out 2.
namespace ventora::transmitter {

class SequentialControl {
public:
    struct Panel {
        QString setPointTemp;    // txbV4SetPtemp
        QString setPointCO2;     // txbV4SetPCO2
        QString rangeVentTemp;   // txbV4PrangeVentTemp
        QString rangeCoolTemp;   // txbV4PrangeCoolTemp
        QString rangeVentCO2;    // txbV4PrangeVentCO2
        QString minVentilation;  // txbV4MinVent
    };

    // Channel codes of the panel's temperature and CO2 values.
    static constexpr float TempChannel = 3;
    static constexpr float CO2Channel = 11;

    // The panel into EEImage: set points at 0/1 and 18/19, P4's A point
    // 122/123, P2's points 112..115, P3's points 117..120, Out 2's baseline
    // 142. Function flags in bit 7 of the point words stay as they were.
    static void commit(const Panel& panel);
    // The panel as EEImage shows it.
    static Panel shown();
};

}  // namespace ventora::transmitter
