#pragma once

#include <QFrame>
#include <array>
#include <cstdint>
#include <functional>

#include "ventora/sensors/transmitter/ChannelMenus.h"
#include "ventora/sensors/transmitter/TransferFunctions.h"
#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

class FunctionShapeWidget;

// One output function P1..P6 (pctFunction(i)): its input channel, A and B
// points, the shape shown by one of twelve stacked pictures, and its routing
// to the four outputs. Cells: the five bytes from 106 + 5i (input channel,
// then the A and B words with the sign and slope flags in bit 7 of their
// high bytes); the routing in bit i of 138 + 3k (P6: bit 7 of 140 + 3k).
class FunctionPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int OutputCount = 4;

    FunctionPanel(int index, const ChannelMenus& menus, QWidget* parent);

    // Whether output k is in digital mode; the shapes a function offers
    // depend on it.
    std::function<bool(int k)> outputIsDigital;

    // Routing boxes and pictures commit; the channel label opens the picker.
    void connectTo(sensors::SensorFrame& frame);
    // The twelve pictures on top of each other.
    void stackShapes();
    // The first two routing boxes exchanged (captions and rows), and the
    // fourth shown or not.
    void orderOutputBoxes(bool swapped, bool fourth);

    void updateFromImage();
    // Over routing bytes the caller has cleared.
    void addToImage();

    // The next picture of its kind, or the one the flags give.
    void FunkTypeUpdate(bool NextPict, bool PosSign, bool PosSlope);
    // The slope flag when slope, the sign flag when sign (sign wins), else 0.
    uint8_t FunkTypeRead(bool slope, bool sign) const;
    // The shape number shown (the last visible picture).
    int visibleShape() const;
    bool routedToDigitalOutput() const;
    TransmitterSimulation::Function simulationInput() const;

private:
    void chooseChannel();

    int m_index;
    const ChannelMenus& m_menus;
    QLabel* m_channel = nullptr;
    QLineEdit* m_a = nullptr;
    QLineEdit* m_b = nullptr;
    QLabel* m_aUnit = nullptr;
    QLabel* m_bUnit = nullptr;
    std::array<FunctionShapeWidget*, ShapeCount> m_shapes{};
    std::array<QCheckBox*, OutputCount> m_routing{};
};

}  // namespace ventora::transmitter
