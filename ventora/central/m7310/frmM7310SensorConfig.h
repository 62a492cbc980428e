#pragma once

#include <array>
#include <cstdint>

#include "ventora/central/m7310/ExchangeDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace memlink {
class ISensMem;
}

namespace ventora {

class snsM7310;
namespace VerifiedWrite {
class Change;
}

// The unit's display sequence, the unit of both temperature channels and its
// network ID, read from the device model and written to the unit through the
// connection. The network ID takes effect when the unit restarts; the window
// keeps talking to the ID it connected with.
class frmM7310SensorConfig : public ExchangeDialog {
    Q_OBJECT

public:
    frmM7310SensorConfig(memlink::ISensMem& sens, snsM7310& settings, QWidget* parent = nullptr);

    // The unit's variant (eaUserInfo_29); variant 7 keeps its display
    // sequence in other cells.
    void setModel(int16_t value) { m_model = value; }

    QComboBox* cmbValue(int k) const { return m_cmbValue.at(k - 1); }
    QRadioButton* optTemp(int index) const { return m_optTemp.at(index); }
    QLineEdit* txtCurrentID() const { return m_txtCurrentID; }
    QLineEdit* txtNewID() const { return m_txtNewID; }

private:
    void load();
    void btnUpdateDisplaySequence_Click();
    void btnUpdateTempFormat_Click();
    void btnUpdateNetworkD_Click();
    bool updateDisplaySequence(VerifiedWrite::Change& change);
    bool updateTempFormat(VerifiedWrite::Change& change);

    memlink::ISensMem& m_sens;
    snsM7310& m_settings;
    int16_t m_model = 0;
    std::array<QComboBox*, 4> m_cmbValue{};
    std::array<QRadioButton*, 2> m_optTemp{};
    QLineEdit* m_txtCurrentID = nullptr;
    QLineEdit* m_txtNewID = nullptr;
};

}  // namespace ventora
