/*
 * Shows the device's live readings in the window's boxes. Each visible channel row gets the value
 * for the channel code in its picture's Tag property, and then the current variant's output boxes
 * get fixed channel codes.
 */
#include <QFrame>
#include <QLineEdit>

#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

namespace {


// Reads the channel through ChannelValue and writes the text that ValueToText gives for it into
// box.
void showChannel(QLineEdit* box, float code) {
    box->setText(ValueToText(ChannelValue(code, false), code, false, false));
}

}  // namespace

bool frm6::FormUpdateM() {
    // This is read first, so the result is false only when a failure appears during this refresh.
    const bool statusWasEmpty = StatusText.isEmpty();
    for (const ChannelRow& r : m_rows) {
        if (r.pctChannel->isHidden()) continue;
        // The code comes from the Tag text, so a Tag of "9" shows channel 9.
        showChannel(r.txbCHact, r.pctChannel->property("Tag").toString().toFloat());
    }
    const float variant = GetVariant();
    if (variant == 0.0f || variant == 2.0f) {
        const float codes[OutputCount] = {0, 1, 9, 10};
        for (int k = 0; k < OutputCount; ++k)
            showChannel(m_outputs[static_cast<size_t>(k)].txbOutOut, codes[k]);
    } else if (variant == 1.0f) {
        const int config = ConfigByte();
        // Any other configuration leaves these boxes untouched. ConfigVavOnOut2 swaps the codes of
        // the two boxes.
        if (config == ConfigVavOnOut1 || config == ConfigVavOnOut2) {
            const bool swapped = config == ConfigVavOnOut2;
            showChannel(txbOutV1OutVAV, swapped ? 1.0f : 0.0f);
            showChannel(txbOutV1Out, swapped ? 0.0f : 1.0f);
        }
    } else if (variant == 3.0f) {
        const float codes[3] = {0, 1, 9};
        for (size_t n = 0; n < txb6v3AN.size(); ++n) showChannel(txb6v3AN[n], codes[n]);
    } else if (variant == 4.0f) {
        showChannel(txbV4Out1Out, 1.0f);
        showChannel(txbV4Out2Out, 0.0f);
    }
    // A failed transfer leaves its text in StatusText: the device is lost,
    // and the command loop takes the window to simulated mode.
    return !statusWasEmpty || StatusText.isEmpty();
}

}  // namespace ventora::transmitter
