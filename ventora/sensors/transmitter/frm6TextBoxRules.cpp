#include <QLineEdit>

#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

// How each text box of the window is edited and committed, by its rule
// (model/TextBoxRules): most follow the frame's editing convention with the
// window's commit; the VAV limits post the direct output change instead.
namespace ventora::transmitter {

using TextBoxRules::Commit;

void frm6::connectTextBoxes() {
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        const TextBoxRules::Rule* rule = TextBoxRules::RuleOf(box->objectName());
        if (!rule) continue;
        switch (rule->commit) {
            case Commit::Window:
                FollowEditingConvention(box);
                break;
            case Commit::Jumper:
                // A refused set keeps the typed letters, so that the
                // technician can complete a set that needs several of them;
                // the points and the image stay as they were.
                FollowEditingConvention(box, [this, letter = rule->jumperLetter] {
                    if (Read6v3(letter)) FormUpdate();
                });
                break;
            case Commit::VavTest: {
                // The VAV limits post the direct output change instead of the
                // window's commit, once per entry into the box.
                const bool isTxbMax = box->objectName() == QLatin1String("txbUseMax");
                FollowEditingConventionEnterOnce(box, [this, box, isTxbMax] {
                    const TextBoxRules::VavLeave leave =
                        TextBoxRules::VavLimitLeft(box->text(), isTxbMax);
                    box->setText(leave.text);
                    PostAction(leave.actionCode, true);
                });
                break;
            }
            case Commit::NetworkId:
            case Commit::ChannelValue:
                // The shared frame's rules.
            case Commit::None:
                break;
        }
    }
}

}  // namespace ventora::transmitter
