#include "ventora/central/m7310/frmM7310ABC.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "platform/Dialogs.h"
#include "ventora/central/m7310/VerifiedWrite.h"
#include "ventora/engine/NumberRange.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

constexpr int32_t kBasePointer = 7868;
// A pointer above the EEPROM's size is an address in the processor's map,
// where the EEPROM starts at 57344.
constexpr int32_t kEepromTop = 8191;
constexpr int32_t kEepromInMap = 57344;
constexpr int32_t kPeriodOffset = 4;
constexpr int32_t kTickOffset = 8;
constexpr double kSecondsPerDay = 24.0 * 3600.0;

const QString kChangeFailed = QStringLiteral("Could not change ABC calibration interval");

}  // namespace

frmM7310ABC::frmM7310ABC(memlink::ISensMem& sens, QWidget* parent)
    : ExchangeDialog(parent), m_sens(sens) {
    setObjectName(QStringLiteral("frmM7310ABC"));
    setWindowTitle(QStringLiteral("ABC Configuration"));
    auto* frame = new QGroupBox(QStringLiteral("ABC Parameters"), this);
    auto* grid = new QGridLayout(frame);
    m_txtCurrent = new QLineEdit(frame);
    m_txtCurrent->setObjectName(QStringLiteral("txtCurrent"));
    m_txtDays = new QLineEdit(frame);
    m_txtDays->setObjectName(QStringLiteral("txtDays"));
    grid->addWidget(new QLabel(QStringLiteral("Current calibration interval:"), frame), 0, 0);
    grid->addWidget(m_txtCurrent, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("day(s)"), frame), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("New calibration interval:"), frame), 1, 0);
    grid->addWidget(m_txtDays, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("day(s)"), frame), 1, 2);
    auto* btnChange = new QPushButton(QStringLiteral("Update ABC parameters"), frame);
    btnChange->setObjectName(QStringLiteral("btnChangeInterval"));
    grid->addWidget(btnChange, 2, 0, 1, 3);
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(btnCancel);

    connectExchange(btnChange, [this] { btnChangeInterval_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

int32_t frmM7310ABC::word(int32_t address) {
    return m_sens.AdressLevel()->Value(address, 2, memlink::voEEPROM, true, 0,
                                       memlink::voLSByteAtHighAdress);
}

void frmM7310ABC::load() {
    // Without the unit the dialog stays empty and every change is refused,
    // rather than work on a made-up address.
    try {
        int32_t base = word(kBasePointer);
        if (base > kEepromTop) base -= kEepromInMap;
        m_baseAddress = base;
        showCurrentInterval();
    } catch (const VbError& e) {
        Dialogs::current().messageBox(e.text());
    }
}

void frmM7310ABC::showCurrentInterval() {
    const double tick = word(m_baseAddress + kTickOffset);
    const double period = word(m_baseAddress + kPeriodOffset);
    // The days the unit holds, not rounded to whole ones: a period of one
    // and a half days is no two.
    m_txtCurrent->setText(NumberText(period * tick * 2 / kSecondsPerDay));
}

void frmM7310ABC::btnChangeInterval_Click() {
    const WriteCount before = VerifiedWrite::WritesSoFar(m_sens);
    // The period's word once its write has begun: the whole change.
    std::optional<int32_t> written;
    try {
        if (m_baseAddress < 0) throw VbError::objectNotSet();
        const double tick = word(m_baseAddress + kTickOffset);
        if (tick == 0) throw VbError::divisionByZero();
        // The unit counts the interval in steps of two ticks, up to what the
        // period's word holds; 0 switches the correction off. One rule for
        // every text: 0, or a number of days from one step to the most,
        // stored as the nearest whole number of steps. A number below one
        // step is refused rather than stored as a step or as no interval.
        const double step = tick * 2 / kSecondsPerDay;
        const NumberRange range(QStringLiteral("New calibration interval"), step, 65535 * step,
                                QStringLiteral("day(s)"));
        const std::optional<double> typed = TypedNumber(m_txtDays->text(), range.unit());
        const std::optional<double> days =
            typed && *typed == 0 ? typed : range.answer(m_txtDays->text());
        if (!days) {
            Dialogs::current().messageBox(QStringLiteral("%1 takes 0, or %2 to %3 %4")
                                              .arg(range.caption(), NumberText(range.low()),
                                                   NumberText(range.high()), range.unit()));
            return;
        }
        const double period = std::clamp(vb::Round(*days / step), 0.0, 65535.0);
        written = static_cast<int32_t>(period);
        m_sens.AdressLevel()->setValue(m_baseAddress + kPeriodOffset, 2, memlink::voEEPROM, true, 0,
                                       memlink::voLSByteAtHighAdress, *written);
        showCurrentInterval();
    } catch (const VbError& e) {
        const bool whole = written && VerifiedWrite::WordAcknowledged(
                                          m_sens, before, m_baseAddress + kPeriodOffset, *written);
        Dialogs::current().messageBox(VerifiedWrite::FailedChangeText(
            m_sens, before, kChangeFailed, VerifiedWrite::LostOnTheLine(e), whole));
    }
}

}  // namespace ventora
