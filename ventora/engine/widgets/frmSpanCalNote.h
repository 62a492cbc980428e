#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ventora {

// The note a sensor window shows before a CO2 span calibration: modeless,
// "Next" goes on, "Cancel" marks the action as cancelled ("Avbryt" in
// StatusText). Either button closes it.
class frmSpanCalNote : public QDialog {
    Q_OBJECT

public:
    explicit frmSpanCalNote(QWidget* owner = nullptr);

    // Shows the note over owner and runs an event loop until a button
    // closes it; true when the calibration may go on (StatusText still empty).
    static bool ShowAndWait(QWidget* owner);

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the close box cancel, as the Cancel button does.
    void reject() override;

private slots:
    void Command1_Click();
    void Command2_Click();

private:
    QLabel* m_label1;
    QLabel* m_label2;
    QPushButton* m_command1;
    QPushButton* m_command2;
};

}  // namespace ventora
