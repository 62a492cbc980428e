/*
 * Builds the test window from two line edits and a send button. A click on the button posts
 * SendToSensor.
 */
#include "KitWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ventora/app/ActionCodes.h"

KitWindow::KitWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    box = new QLineEdit(central);
    box->setObjectName(QStringLiteral("txbLevel"));
    other = new QLineEdit(central);
    other->setObjectName(QStringLiteral("txbOther"));
    send = new QPushButton(QStringLiteral("Send to sensor"), central);
    send->setObjectName(QStringLiteral("btnSendToSensor"));
    layout->addWidget(box);
    layout->addWidget(other);
    layout->addWidget(send);
    setCentralWidget(central);
    connect(send, &QPushButton::clicked, this,
            [this] { PostAction(ventora::ActionCodes::SendToSensor); });
}

void KitWindow::RunActionMethod(int code) {
    // Logging before the hook puts the hook's own entries after its action's entry; code 3 with 42
    // in the box gives "action:3:42".
    log.push_back(QStringLiteral("action:%1:%2").arg(code).arg(box->text()));
    if (onAction) onAction(code);
}
