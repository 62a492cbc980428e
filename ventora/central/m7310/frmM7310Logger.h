#pragma once

#include <cstdint>

#include "ventora/central/m7310/ExchangeDialog.h"

class QComboBox;
class QLineEdit;

namespace memlink {
class ISensMem;
}

namespace ventora {

class snsM7310;
namespace VerifiedWrite {
class Change;
}

// Which two channels the unit's logger records and how often, and how long
// its buffer lasts at a given interval.
class frmM7310Logger : public ExchangeDialog {
    Q_OBJECT

public:
    frmM7310Logger(memlink::ISensMem& sens, const snsM7310& settings, QWidget* parent = nullptr);

    QComboBox* cmbLoggerValue1() const { return m_cmbLoggerValue1; }
    QComboBox* cmbLoggerValue2() const { return m_cmbLoggerValue2; }
    QLineEdit* txtMinutes() const { return m_txtMinutes; }

private:
    void load();
    void showInterval();
    bool changeValues(VerifiedWrite::Change& change);
    void btnChangeValues_Click();
    void btnChangeInterval_Click();
    void btnEstimate_Click();
    int32_t cell(const QString& key);

    memlink::ISensMem& m_sens;
    const snsM7310& m_settings;
    QComboBox* m_cmbLoggerValue1 = nullptr;
    QComboBox* m_cmbLoggerValue2 = nullptr;
    QLineEdit* m_txtMinutes = nullptr;
};

}  // namespace ventora
