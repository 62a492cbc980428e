#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/p61/P61Layouts.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ventora {

// The device window of the platform-61 gas monitors (variant 0: temperature,
// CO2, O2 and four alarm levels; variant 1: temperature and CO2) and of the
// platform-7 sensors (three channels, a status byte and a four-row alarm
// table). FormUpdateInit lays the window out for the device in the images;
// FormUpdate and FormRead move the settings between EEImage and the controls,
// FormUpdateM and FormReadM the live values between RAMImage and the channel
// boxes. The alarm states are worked out here from the values and levels on
// screen: the devices do not report them.
//
// The command loop, the device actions, the editing convention and the
// pickers are the shared sensor frame's (its frm61Policy gives the rows). In
// simulated mode nothing reaches the device: the technician types channel
// values, which go into RAMImage and drive the alarm states.
class frm61 : public sensors::SensorFrame {
    Q_OBJECT

public:
    explicit frm61(QWidget* parent = nullptr);

    bool FormUpdateInit() override;
    bool FormUpdate() override;
    void SimMode(bool SimOn) override;
    bool FormRead() override;
    bool FormUpdateM() override;
    bool FormReadM() override;
    void Simulate() override;

    // Simulated, the poll does nothing.
    bool Poll() override;

    // The design colours that carry state.
    static QColor okColour() { return {0, 255, 0}; }
    static QColor alarmColour() { return {255, 0, 0}; }
    static QColor editableColour() { return {255, 255, 0}; }
    static QColor idleStatusColour() { return {192, 192, 192}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildGeneral(QWidget* central);
    void buildChannels(QWidget* central);
    void buildAlarm061(QWidget* central);
    void buildAlarm7(QWidget* central);
    void buildButtons(QWidget* central);
    void applyGeometry(const p61::LayoutGeometry& g);
    void showChannelRows(const std::array<QString, 3>& names, const std::array<QString, 3>& units,
                         int rows, bool statusRow);
    void offerChannels(const std::array<QString, 13>& captions, int first, int last);

    QString captionOfCode(double code) const;
    // The first popup item, 0..last, carrying the caption.
    std::optional<int> codeOfCaption(const QString& caption, int last = 12) const;

    // What an alarm level box takes: the words 0..highest of its cell in
    // the channel's scale; none while the channel's case is unreadable.
    static std::optional<kit::SettingRange> levelRange(const QString& caption, float channel,
                                                       int highest);
    void alarmChannelChosen(int row);
    void slopeClicked(int row);
    float idNumber() const;

    void updateAlarms61();
    void updateAlarms7();
    static void showState(QLineEdit* box, bool alarm);

    QGroupBox* m_pctGeneral = nullptr;
    QLineEdit* m_txbSN = nullptr;
    QLineEdit* m_txbID = nullptr;
    QFrame* m_pctDisplay6 = nullptr;
    std::array<QLabel*, 4> m_lblDisp{};

    QGroupBox* m_pctChannels = nullptr;
    std::array<QFrame*, 6> m_pctChannel{};
    std::array<QLabel*, 6> m_lblCH_Name{};
    // The channel value boxes txbCHact(0..4); the platform-7 status row's
    // txbCHact(5) shows its lines in a label.
    std::array<QLineEdit*, 5> m_txbCHact{};
    QLabel* m_txbStatus7 = nullptr;
    std::array<QLabel*, 6> m_lblCH_Type{};
    QCheckBox* m_cbxSimulated = nullptr;

    QFrame* m_pctAlarm061 = nullptr;
    std::array<QLineEdit*, 4> m_txbAlarm061Level{};
    std::array<QLineEdit*, 4> m_txbAlarm061Status{};

    QFrame* m_pctAlarm07 = nullptr;
    std::array<QLabel*, 4> m_lblAlarm7Channel{};
    std::array<QLabel*, 4> m_lblAlarm7Slope{};
    std::array<QLineEdit*, 4> m_lblAlarm7Level{};
    std::array<QLabel*, 4> m_lblAlarm7Unit{};
    QLineEdit* m_txbAlarm7StatusPre = nullptr;
    QLineEdit* m_txbAlarm7StatusMain = nullptr;

    QPushButton* m_btnReadFromSensor = nullptr;
    QPushButton* m_btnSendToSensor = nullptr;
    QMenu* m_mChannels = nullptr;
    std::array<QAction*, 13> m_mCHannel{};
};

}  // namespace ventora
