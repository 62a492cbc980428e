#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ventora {

// How often the M7310 window polls the unit: the program-wide UpdatePeriod,
// kept per user so the next connection starts with it.
class frmM7310Options : public QDialog {
    Q_OBJECT

public:
    explicit frmM7310Options(QWidget* parent = nullptr);

    QLineEdit* txtSeconds() const { return m_txtSeconds; }

private:
    void btnChangeUpdate_Click();

    QLineEdit* m_txtSeconds = nullptr;
    QPushButton* m_btnChangeUpdate = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

}  // namespace ventora
