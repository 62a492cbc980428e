#pragma once

#include <QFrame>

class QLineEdit;
class QRadioButton;

namespace ventora::transmitter {

// The VAV controller's temperature output (pctOutV1, variant 1): its
// integration time in the mode byte of the output that does not carry the
// VAV control (143 on &HDE, 140 on &HDF; none with any other configuration
// byte), its slope in bit 7 of 129, and the value it gives.
class TemperatureOutputPanel : public QFrame {
    Q_OBJECT

public:
    explicit TemperatureOutputPanel(QWidget* parent);

    void updateFromImage(int config);
    void writeToImage();
    void showLiveValue(int config);

private:
    QLineEdit* m_intTime = nullptr;
    QLineEdit* m_output = nullptr;
    QRadioButton* m_negative = nullptr;
    QRadioButton* m_positive = nullptr;
};

}  // namespace ventora::transmitter
