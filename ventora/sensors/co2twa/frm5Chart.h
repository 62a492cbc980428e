#pragma once

#include <QColor>
#include <array>

#include "ventora/sensors/frame/SensorFrame.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ventora {

// The window of the platform-5 CO2 TWA monitor (variants 1 to 3): the live
// temperature, momentary CO2 and 8-hour TWA values, five alarm rows with
// their levels, relay choices and states, the TWA choice of the first row,
// the display mode, the temperature unit and the network ID. Every setting
// lives in the RAM image; FormUpdate and FormRead move it between the image
// and the controls through the map of Co2TwaMap.h. The shared frame runs the
// device actions by the window's policy row.
class frm5Chart : public sensors::SensorFrame {
    Q_OBJECT

public:
    explicit frm5Chart(QWidget* parent = nullptr);

    bool FormUpdateInit() override;
    bool FormUpdate() override;
    bool FormRead() override;
    bool FormUpdateM() override;
    void SimMode(bool SimOn) override;
    void Simulate() override;

    static QColor yellow() { return {255, 255, 0}; }
    static QColor green() { return {0, 255, 0}; }
    static QColor red() { return {255, 0, 0}; }
    static QColor idleStatusColour() { return {192, 192, 192}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildGeneralPanel(QWidget* central);
    void buildChannelsPanel(QWidget* central);
    void buildAlarmPanel(QWidget* central);
    void buildButtons(QWidget* central);
    void connectHandlers();

    void showState(QLineEdit* box, bool alarm);
    // The temperature-unit picker: only the yellow unit label of a platform-5
    // device opens it, after the window's contents went into the image.
    void temperatureUnitChosen();
    void toggleCentralUnitBox();
    // Nothing is asked of the device for the platform: without a
    // configuration byte in the image the answer is 0.
    static bool platformFive();
    // Texts and values convert by the device's configuration byte; a
    // simulated window whose image has none (after a failed read) shows and
    // stores nothing rather than ask the device for it.
    bool canConvert() const;

    QLineEdit* m_txbSN = nullptr;
    QLineEdit* m_txbID = nullptr;
    QLineEdit* m_txbVersion = nullptr;
    QLabel* m_lblDisplayMode = nullptr;
    std::array<QLabel*, 4> m_lblDisp{};
    QCheckBox* m_cbxSimulated = nullptr;
    std::array<QLineEdit*, 5> m_txbCHact{};
    std::array<QLabel*, 5> m_lblCH_Type{};
    std::array<QLineEdit*, 5> m_txbTolvanLevel{};
    std::array<QLabel*, 5> m_lblFTolvanunit{};
    std::array<QCheckBox*, 5> m_cbxTolvanrelay{};
    std::array<QLineEdit*, 5> m_txbStatus{};
    QCheckBox* m_cbxTWAonP0 = nullptr;
    // The temperature unit caption as the last refresh showed it.
    QString m_shownTempUnit;
    QLineEdit* m_txbTOLVANActTempAenable = nullptr;
    QFrame* m_pctTOLVANtwa = nullptr;
    QPushButton* m_btnReadFromSensor = nullptr;
    QPushButton* m_btnSendToSensor = nullptr;
    QMenu* m_mDisplayModes = nullptr;
    std::array<QAction*, 5> m_mDisplayMode{};
    QMenu* m_mTempUnit = nullptr;
    QMenu* m_mChannels = nullptr;
    QMenu* m_mTimeUnits = nullptr;
    QAction* m_mTWAreset = nullptr;
};

}  // namespace ventora
