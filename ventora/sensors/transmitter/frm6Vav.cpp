/*
 * Runs the VAV panel. connectVavPanel installs the defaults writer that the image write calls. It
 * also wires the four step buttons to StepVavLimit, which steps the maximum or minimum box and
 * posts the matching action code. ChangeVavOutput writes a test limit straight to the sensor: it
 * puts the bytes chosen by VavDefaults::testWrite into the image, places the marker line at the
 * limit's height, and sends a four-byte block from the write's first address.
 */
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/snscom.h"
#include "ventora/sensors/transmitter/LayoutHelpers.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"
#include "ventora/sensors/transmitter/model/VavDefaults.h"

namespace ventora::transmitter {

void frm6::connectVavPanel() {
    // The configuration byte is read when the writer runs, not when it is connected.
    WriteVavDefaults = [] { VavDefaults::GetInitSetVAV(ConfigByte()); };
    // Command6 and Command5 step the maximum up and down, and Command1 and Command2 do the same
    // for the minimum.
    connect(Command6, &QPushButton::clicked, this, [this] { StepVavLimit(true, true); });
    connect(Command5, &QPushButton::clicked, this, [this] { StepVavLimit(true, false); });
    connect(Command1, &QPushButton::clicked, this, [this] { StepVavLimit(false, true); });
    connect(Command2, &QPushButton::clicked, this, [this] { StepVavLimit(false, false); });
}

void frm6::ChangeVavOutput(bool isTxbMax) {
    ShowWait(QStringLiteral("\u00C4ndrar baseline"));
    QLineEdit* box = isTxbMax ? txbUseMax : txbUseMin;
    // Only the leading number of the box counts, so text after it does not stop the write.
    const auto percent = static_cast<float>(TextBoxRules::LeadingNumber(box->text()));
    const std::optional<VavDefaults::TestWrite> write =
        VavDefaults::testWrite(ConfigByte(), percent);
    if (!write) {
        // No output of this firmware carries the VAV control: writing the
        // bytes of either would drive an output the technician did not mean.
        StatusText = QStringLiteral("This sensor has no VAV output to change");
        return;
    }
    VavDefaults::applyToImage(*write);
    const QRect line = linAndra->geometry();
    linAndra->move(line.x(), twipsToPixels(VavDefaults::markerY1(isTxbMax)));
    // The box shows the value the write really holds, which can differ from the typed one.
    box->setText(QString::number(write->shown));
    // The marker is shown only when the block send succeeds.
    if (WriteSensorBlock(0, static_cast<float>(write->firstAddress), 4, true, true, false, true,
                         true, true))
        linAndra->show();
}

void frm6::StepVavLimit(bool isTxbMax, bool up) {
    QLineEdit* box = isTxbMax ? txbUseMax : txbUseMin;
    box->setText(up ? TextBoxRules::VavStepUp(box->text())
                    : TextBoxRules::VavStepDown(box->text()));
    PostWithWait(isTxbMax ? TextBoxRules::VavMaximumCode : TextBoxRules::VavMinimumCode);
}

}  // namespace ventora::transmitter
