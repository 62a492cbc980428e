#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QAbstractButton;

namespace ventora {

// A dialog whose buttons exchange with the unit. A transfer lets events run
// while it waits for the unit's answer, and this library build opens and
// closes the port around each transfer: a click handled there would start a
// second exchange in the middle of the first (two requests on the line, the
// port closed under the first). So while one of its exchanges runs the
// dialog's controls take no click and no typing, and a close asked for
// meanwhile (Escape, the close box) closes the dialog once the
// exchange, and what it tells the technician, is over.
//
// Each exchange is a step of the write gate in force (common/WriteGate.h):
// the unit on the line is checked when the button is clicked, and another
// unit than the window's is told of and gets nothing.
class ExchangeDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    void reject() override;
    // An exchange met another unit than the window's (and said so).
    bool metAnotherUnit() const { return m_metAnotherUnit; }

protected:
    // A click on button runs handler as the dialog's exchange.
    void connectExchange(QAbstractButton* button, std::function<void()> handler);

private:
    void exchange(const std::function<void()>& handler);
    void hold();
    void release();

    bool m_exchanging = false;
    bool m_metAnotherUnit = false;
    bool m_closeAsked = false;
    // The controls this dialog disabled for the exchange (others stay as
    // they were).
    QList<QPointer<QWidget>> m_held;
};

}  // namespace ventora
