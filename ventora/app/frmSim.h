#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace ventora {

// "Simulated mode": the technician picks the simulation image to start with.
// Next hides the dialog with the choice made; Cancel, Escape and the close
// box leave "Avbryt" in StatusText.
class frmSim : public QDialog {
    Q_OBJECT

public:
    explicit frmSim(QWidget* parent = nullptr);

    QLabel* Label1() const { return m_label1; }
    QComboBox* cmbTypeOfS() const { return m_cmbTypeOfS; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }

    // Lists every ".sim" file of the folder (any case), by name without the
    // extension, and selects the first.
    void fillFrom(const QString& folder);

protected:
    void reject() override;

private slots:
    void Command1_Click();
    void Command2_Click();

private:
    QLabel* m_label1;
    QComboBox* m_cmbTypeOfS;
    QPushButton* m_command1;
    QPushButton* m_command2;
};

}  // namespace ventora
