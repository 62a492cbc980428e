#include "ventora/central/m7310/ExchangeDialog.h"

#include <QAbstractButton>
#include <optional>

#include "common/WriteGate.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/engine/WriteOutcome.h"

namespace ventora {

void ExchangeDialog::connectExchange(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { exchange(handler); });
}

void ExchangeDialog::exchange(const std::function<void()>& handler) {
    // A click that reaches a handler while an exchange runs (the controls
    // are held, but a click can come from elsewhere) is dropped.
    if (m_exchanging) return;
    m_exchanging = true;
    hold();
    // The controls come back also when the handler fails with an error.
    struct Release {
        ExchangeDialog& d;
        ~Release() { d.release(); }
    } released{*this};
    // The technician may have moved the cable while the dialog waited: the
    // unit is checked again, and the exchange runs only on the window's.
    if (const std::optional<QString> refused = WriteGate::newStep()) {
        m_metAnotherUnit = true;
        WriteGate::stepTold();
        Dialogs::current().messageBox(*refused, Dialogs::Buttons::Ok, Dialogs::Icon::None,
                                      UserSettings::applicationName());
        return;
    }
    handler();
    // The exchange ends with a look: its lock counts once the unit is read
    // to be the window's still, and a unit switched in meanwhile is named.
    const std::optional<WriteGate::EndLook> end = WriteGate::finishStep();
    if (WriteGate::refusalInForce() || (end && end->look.found == WriteGate::Look::Found::Another))
        m_metAnotherUnit = true;
    // The handler has said what it met; the window's action that opened the
    // dialog says it no more.
    WriteGate::stepTold();
    if (end)
        Dialogs::current().messageBox(EndLookText(QString(), *end), Dialogs::Buttons::Ok,
                                      Dialogs::Icon::None, UserSettings::applicationName());
}

void ExchangeDialog::hold() {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Message boxes and other windows opened from the dialog keep taking
        // their answers.
        if (w->isWindow() || !w->isEnabled()) continue;
        w->setEnabled(false);
        m_held.append(w);
    }
}

void ExchangeDialog::release() {
    for (const QPointer<QWidget>& w : m_held)
        if (w) w->setEnabled(true);
    m_held.clear();
    m_exchanging = false;
    if (m_closeAsked) {
        m_closeAsked = false;
        QDialog::reject();
    }
}

void ExchangeDialog::reject() {
    if (m_exchanging) {
        m_closeAsked = true;
        return;
    }
    QDialog::reject();
}

}  // namespace ventora
