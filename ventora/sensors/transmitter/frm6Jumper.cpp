/*
 * Connects the variant 3 jumper boxes. Typed boxes are converted into function points and a
 * trigger level, and those are shown back as whole numbers in the boxes. Paired boxes mirror each
 * other's text.
 */
#include <QLineEdit>

#include "platform/Dialogs.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/JumperPanel.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

namespace {

// Truncates toward zero: 12.9 shows as "12", -3.7 as "-3".
QString whole(float value) {
    return QString::number(static_cast<qint64>(value));
}

}  // namespace

void frm6::connectJumperPanel() {
    // Letters A, D and G map to boxes named with a "1" suffix; every other letter's box is found
    // by its letter name.
    const auto boxOf = [this](JumperPanel::Letter letter) -> QLineEdit* {
        switch (letter) {
            case JumperPanel::A:
                return jumperBox("A1");
            case JumperPanel::D:
                return jumperBox("D1");
            case JumperPanel::G:
                return jumperBox("G1");
            default:
                return jumperBox(JumperPanel::letterName(letter).toLatin1().constData());
        }
    };
    DeriveJumperFunctions = [this, boxOf] {
        const JumperPanel::Reading reading =
            JumperPanel::read([&](JumperPanel::Letter letter) { return boxOf(letter)->text(); });
        // With a refused reading, Functions and the trigger level are left as they were.
        if (!reading.values) {
            // The points stay as they were; the technician corrects the box.
            Dialogs::current().messageBox(reading.refusal);
            return;
        }
        const JumperPanel::Derived derived = JumperPanel::derive(*reading.values, Functions());
        Functions() = derived.points;
        TriggerLevelPercent = derived.triggerLevelPercent;
    };
    ShowJumperBoxes = [this, boxOf] {
        const JumperPanel::Values v = JumperPanel::shown(Functions(), TriggerLevelPercent);
        for (const JumperPanel::Letter letter : JumperPanel::Letters)
            boxOf(letter)->setText(whole(v[letter]));
    };
    for (QLineEdit* box : txb6v3Jumper) {
        const std::optional<QString> partner = TextBoxRules::MirrorOf(box->objectName());
        if (!partner) continue;
        QLineEdit* other = findChild<QLineEdit*>(*partner);
        connect(box, &QLineEdit::textChanged, other, [other](const QString& text) {
            // Without this comparison, two boxes that mirror each other would keep setting each
            // other's text; the second setText finds equal text and stops.
            if (other->text() != text) other->setText(text);
        });
    }
}

void frm6::Read6v3(int /*Letter*/) {
    FormRead();
}

}  // namespace ventora::transmitter
