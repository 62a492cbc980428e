#pragma once

#include <QFrame>
#include <array>

#include "ventora/sensors/transmitter/model/TransmitterSimulation.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ventora::transmitter {

// The measured channels (pctChannels): seven rows pctChannel(k) of name,
// value box and unit, filled from the top with the device's fitted channels,
// and the simulated check box. The rows show live values, or take typed
// ones in simulated mode; they hold no settings.
class ChannelPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int RowCount = 7;

    explicit ChannelPanel(QWidget* parent);

    // Rows for the channels the device fits, from the top; the rest hidden.
    void layRows();
    // At the bottom left, captioned "Off line".
    void placeSimulatedBox();
    void setSimulatedCaption(const QString& text);
    bool simulatedTicked() const;
    // Every shown row's live value.
    void showLiveValues();
    // The rows' names and typed values.
    void fillSimulationInputs(TransmitterSimulation::Inputs& in) const;

private:
    struct Row {
        QFrame* frame = nullptr;
        QLabel* name = nullptr;
        QLineEdit* value = nullptr;
        QLabel* unit = nullptr;
    };
    std::array<Row, RowCount> m_rows{};
    QCheckBox* m_simulated = nullptr;
};

}  // namespace ventora::transmitter
