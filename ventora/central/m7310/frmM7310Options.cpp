/*
 * Lets the user set how many seconds pass between updates. The box opens with the global
 * UpdatePeriod. An accepted value is first saved in the user settings under the M7310 section, and
 * only then is UpdatePeriod itself changed.
 */
#include "ventora/central/m7310/frmM7310Options.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/NumberRange.h"
#include "ventora/engine/ProgramState.h"

namespace ventora {

frmM7310Options::frmM7310Options(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmM7310Options"));
    setWindowTitle(QStringLiteral("Options..."));
    auto* frame = new QGroupBox(QStringLiteral("Continious update"), this);
    m_txtSeconds = new QLineEdit(frame);
    m_txtSeconds->setObjectName(QStringLiteral("txtSeconds"));
    m_btnChangeUpdate = new QPushButton(QStringLiteral("Change update frequency"), frame);
    m_btnChangeUpdate->setObjectName(QStringLiteral("btnChangeUpdate"));
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Every"), frame));
    row->addWidget(m_txtSeconds);
    row->addWidget(new QLabel(QStringLiteral("second(s)"), frame));
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->addLayout(row);
    inFrame->addWidget(m_btnChangeUpdate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_btnCancel);

    // The box opens with the period currently in force, not with the saved setting.
    m_txtSeconds->setText(QString::number(UpdatePeriod));
    connect(m_btnChangeUpdate, &QPushButton::clicked, this,
            &frmM7310Options::btnChangeUpdate_Click);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Text outside 1 to 32767 seconds is refused with the range's own message and changes nothing.
void frmM7310Options::btnChangeUpdate_Click() {
    // Whole seconds from 1 up that a 16-bit period holds.
    const NumberRange range(QStringLiteral("Continious update"), 1, 32767,
                            QStringLiteral("second(s)"));
    const std::optional<double> typed = range.answer(m_txtSeconds->text());
    if (!typed) {
        Dialogs::current().messageBox(range.message());
        return;
    }
    try {
        // The range check has already held the value within 1 to 32767, so it fits in int16_t.
        const int16_t seconds = vb::CInt(*typed);
        // The setting is saved first: if CInt or this call raises a VbError, UpdatePeriod and the
        // box keep their old values and the message reports an invalid value.
        UserSettings::SaveSetting(UserSettings::applicationName(), QStringLiteral("M7310"),
                                  QStringLiteral("UpdatePeriod"), QString::number(seconds));
        // Assigned only after the save returned, so the running period and the stored one agree.
        UpdatePeriod = seconds;
        // The period is kept in whole seconds: the box shows the one taken.
        m_txtSeconds->setText(QString::number(seconds));
        Dialogs::current().messageBox(
            QStringLiteral("Update frequency has been succesfully changed."));
    } catch (const VbError&) {
        Dialogs::current().messageBox(QStringLiteral("Invalid value"));
    }
}

}  // namespace ventora
