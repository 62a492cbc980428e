#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ventora {

// The start dialog "Communication setup": port, start mode, bus ID, protocol,
// communication trace, whether it shows at the next start, and sending a
// settings file straight into a device. It stays loaded for the whole run;
// the start-up sequence and the device windows read its controls. The
// per-user section "Start" is read when it is created and written on Start,
// Exit and close; a store that cannot be written is reported.
class frmComSet : public QDialog {
    Q_OBJECT

public:
    explicit frmComSet(QWidget* parent = nullptr);
    ~frmComSet() override;

    static constexpr const char* Section = "Start";

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLineEdit* txbComPort() const { return m_txbComPort; }
    QRadioButton* optStartMode(int index) const { return m_optStartMode.at(index); }
    QLabel* lblID() const { return m_lblID; }
    QLineEdit* txbID() const { return m_txbID; }
    QRadioButton* optComProt(int index) const { return m_optComProt.at(index); }
    QCheckBox* cbxLoggcom() const { return m_cbxLoggcom; }
    QCheckBox* cbxDontShow() const { return m_cbxDontShow; }
    QLineEdit* txbFileName() const { return m_txbFileName; }
    QPushButton* Command5() const { return m_command5; }
    QPushButton* cmdSendFile() const { return m_cmdSendFile; }
    QPushButton* btnHelp() const { return m_btnHelp; }
    QPushButton* btnStartTuvo() const { return m_btnStartTuvo; }
    QPushButton* btnExit() const { return m_btnExit; }

    // What the rest of the program reads of the dialog.
    int16_t comPortNumber() const;
    // 0, 1 or 2; -1 when no start mode is selected.
    int startMode() const;
    bool networkMode() const;
    bool simulatedMode() const;
    // 0 VoBus, 1 ModBus, -1 neither.
    int protocol() const;
    bool dontShow() const;
    // The bus ID of a network start, a whole number from the chosen
    // protocol's lowest ID (0 over VoBus, 1 over ModBus, whose 0 is the
    // broadcast address) to 29 (common/NetworkId.h), or nothing when the box
    // does not hold one.
    std::optional<int> busId() const;
    // What a network start without an ID is refused with: "Please enter an
    // ID from 0 to 29 for a network sensor.", from 1 with ModBus chosen.
    QString busIdText() const;
    // The device ID the libraries connect with: the bus ID of a network
    // start, -1 otherwise. A network start without one raises busIdText().
    int16_t libraryDeviceId() const;

    // The device behind the port box's COM number and where that mapping
    // comes from, as the port box's tooltip shows it.
    static QString portToolTip(int comNumber);

    // Says that a settings file was found to hold what is no settings (its
    // next write keeps only the settings it held), or could not be read at
    // all and why (the defaults stand), once for each time the store finds
    // one. The program calls it as it starts, once the dialog has read its
    // settings; every save calls it too.
    void reportUnreadableSettings();

    // While the dialog's file send runs it starts nothing else: its buttons
    // take no click, Return or Space (a second send, a start or an exit
    // would run inside the send's waits), and a close asked for meanwhile
    // (the close box, Escape) closes it once the send is over.
    class SendingHold {
    public:
        explicit SendingHold(frmComSet& dialog);
        ~SendingHold();
        SendingHold(const SendingHold&) = delete;
        SendingHold& operator=(const SendingHold&) = delete;

    private:
        frmComSet& m_dialog;
        QPointer<QWidget> m_focus;
        std::vector<std::pair<QPushButton*, bool>> m_buttons;
    };

signals:
    // Start was clicked and the settings saved: the dialog is hidden.
    void started();
    // Exit or the close box: the program ends.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the dialog like its close box.
    void reject() override;

private slots:
    void optStartMode_Click();
    void btnStartTuvo_Click();
    void btnExit_Click();
    void btnHelp_Click();
    void cbxLoggcom_Toggled(bool on);
    void Command5_Click();
    void cmdSendFile_Click();
    void txbComPort_Changed();

private:
    void loadSettings();
    void saveSettings(bool withProtocol);
    // Says once that the store could not be written, until a save succeeds.
    void reportWriteFailure();

    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QLabel* m_label4;
    QLabel* m_label5;
    QLineEdit* m_txbComPort;
    std::array<QRadioButton*, 3> m_optStartMode{};
    QButtonGroup* m_startModes;
    QLabel* m_lblID;
    QLineEdit* m_txbID;
    std::array<QRadioButton*, 2> m_optComProt{};
    QButtonGroup* m_protocols;
    QCheckBox* m_cbxLoggcom;
    QCheckBox* m_cbxDontShow;
    QLineEdit* m_txbFileName;
    QPushButton* m_command5;
    QPushButton* m_cmdSendFile;
    QPushButton* m_btnHelp;
    QPushButton* m_btnStartTuvo;
    QPushButton* m_btnExit;
    bool m_writeFailureReported = false;
    bool m_sending = false;
    bool m_closeAfterSending = false;
};

}  // namespace ventora
