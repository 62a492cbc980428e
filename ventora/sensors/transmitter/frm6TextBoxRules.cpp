#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "ventora/sensors/transmitter/EventHook.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

// How each text box of the window is edited and committed, by its rule
// (model/TextBoxRules): most follow the frame's editing convention with the
// window's commit; the VAV limits post the direct output change instead.
namespace ventora::transmitter {

using TextBoxRules::Check;
using TextBoxRules::Commit;

void frm6::connectTextBoxes() {
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        const TextBoxRules::Rule* rule = TextBoxRules::RuleOf(box->objectName());
        if (!rule) continue;
        switch (rule->commit) {
            case Commit::Window:
                if (rule->check == Check::IntegrationTime) {
                    FollowEditingConvention(box, [this, box] {
                        box->setText(TextBoxRules::IntegrationTimeText(box->text()));
                        SensorFrame::Commit();
                    });
                } else {
                    FollowEditingConvention(box);
                }
                break;
            case Commit::Jumper:
                FollowEditingConvention(box, [this, letter = rule->jumperLetter] {
                    Read6v3(letter);
                    FormUpdate();
                });
                break;
            case Commit::VavTest:
                connectVavLimitBox(box, box->objectName() == QLatin1String("txbUseMax"));
                break;
            case Commit::NetworkId:
            case Commit::ChannelValue:
                // The shared frame's rules.
            case Commit::None:
                break;
        }
    }
}

void frm6::connectVavLimitBox(QLineEdit* box, bool isTxbMax) {
    new EventHook(box, [this, box, isTxbMax](QObject*, QEvent* event) {
        const auto technicianMoved = [event] {
            // Another window taking the activation is not the technician
            // entering or leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        };
        switch (event->type()) {
            case QEvent::FocusIn:
                if (technicianMoved()) {
                    ShowEditing(box);
                    box->selectAll();
                }
                return false;
            case QEvent::FocusOut:
                if (technicianMoved()) leaveVavLimitBox(box, isTxbMax);
                return false;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
                leaveVavLimitBox(box, isTxbMax);
                return true;
            }
            default:
                return false;
        }
    });
}

void frm6::leaveVavLimitBox(QLineEdit* box, bool isTxbMax) {
    // Already left: the real leaving that follows an Enter posts nothing more.
    if (box->palette().color(QPalette::Base) == panelColour()) return;
    ShowEdited(box);
    const TextBoxRules::VavLeave leave = TextBoxRules::VavLimitLeft(box->text(), isTxbMax);
    box->setText(leave.text);
    PostWithWait(leave.actionCode);
}

}  // namespace ventora::transmitter
