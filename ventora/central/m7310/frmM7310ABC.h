#pragma once

#include <cstdint>

#include "ventora/central/m7310/ExchangeDialog.h"

class QLineEdit;

namespace memlink {
class ISensMem;
}

namespace ventora {

// The interval of the unit's automatic baseline correction, in days, kept in
// the unit's EEPROM as a period in ticks of a tick length in 2-second units.
class frmM7310ABC : public ExchangeDialog {
    Q_OBJECT

public:
    explicit frmM7310ABC(memlink::ISensMem& sens, QWidget* parent = nullptr);

    QLineEdit* txtCurrent() const { return m_txtCurrent; }
    QLineEdit* txtDays() const { return m_txtDays; }
    // Where the unit keeps its ABC parameters; -1 when it could not be read.
    int32_t baseAddress() const { return m_baseAddress; }

private:
    void load();
    void showCurrentInterval();
    void btnChangeInterval_Click();
    int32_t word(int32_t address);

    memlink::ISensMem& m_sens;
    int32_t m_baseAddress = -1;
    QLineEdit* m_txtCurrent = nullptr;
    QLineEdit* m_txtDays = nullptr;
};

}  // namespace ventora
