/*
 * Shows the serial number read-only, the editable network ID, and four display slots that each
 * pick a channel. updateFromImage reads the ID cell and unpacks four 4-bit channel codes from
 * cells 50 and 51. writeToImage parses the ID and repacks each slot's code into its nibble,
 * keeping the other nibble. The serial number is shown but never written back. connectTo gives
 * each slot the channel picker.
 */
#include "ventora/sensors/transmitter/GeneralPanel.h"

#include <QLabel>
#include <QLineEdit>

#include "ventora/engine/Common.h"
#include "ventora/engine/NumberText.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"

namespace ventora::transmitter {

namespace {

constexpr int CellId = 32;
constexpr int CellDisplay = 50;  // slots 1 and 2; 51 holds slots 3 and 4

}  // namespace

GeneralPanel::GeneralPanel(const ChannelMenus& menus, QWidget* parent)
    : QFrame(parent), m_menus(menus) {
    makePanel(this, QStringLiteral("pctGeneral"), 1995, 3165);
    caption(QStringLiteral("SN:"), this, twips(60, 90, 400, 255));
    m_serial = settingBox(QStringLiteral("txbSN"), this, twips(480, 60, 1395, 285));
    m_serial->setReadOnly(true);
    caption(QStringLiteral("ID:"), this, twips(60, 450, 400, 255));
    m_id = settingBox(QStringLiteral("txbID"), this, twips(480, 420, 600, 285));
    auto* display = new QFrame(this);
    makePanel(display, QStringLiteral("pctDisplay6"), 1875, 1200);
    moveTwips(display, 60, 780);
    caption(QStringLiteral("Display  seq."), display, twips(60, 30, 1700, 255));
    // Slots form a 2 by 2 grid: s % 2 picks the column and s / 2 the row.
    for (int s = 0; s < 4; ++s) {
        m_slots[static_cast<size_t>(s)] =
            pickerLabel(indexed("lblDisp", s), QStringLiteral("CH%1").arg(s), display,
                        twips(120 + (s % 2) * 900, 330 + (s / 2) * 390, 800, 285));
    }
}

void GeneralPanel::connectTo(sensors::SensorFrame& frame) {
    // These pickers get no commit callback.
    for (QLabel* slot : m_slots) frame.MakePicker(slot, m_menus.channels());
}

void GeneralPanel::updateFromImage() {
    m_id->setText(NumberText(cell(CellId)));
    m_serial->setText(SerialNumberText());
    for (int s = 0; s < 4; ++s) {
        const int byte = byteOf(CellDisplay + s / 2);
        // Even slots take the low nibble, odd slots the high one: byte 0x5A gives slot 0 code 10
        // and slot 1 code 5.
        const int code = s % 2 == 0 ? (byte & 0x0F) : (byte & 0xF0) / 16;
        // Codes 14 and 15 name no channel: shown by number, kept as stored.
        m_slots[static_cast<size_t>(s)]->setText(code < 14 ? m_menus.channelCaption(code)
                                                           : QStringLiteral("CH%1").arg(code));
    }
}

void GeneralPanel::writeToImage() {
    // The ID cell is replaced whole from the parsed text.
    cell(CellId) = Common::ParseNumber(m_id->text());
    for (int s = 0; s < 4; ++s) {
        const int address = CellDisplay + s / 2;
        // The byte is read again for each slot, so slot 1 sees slot 0's new nibble in the same
        // cell.
        const int byte = byteOf(address);
        const int shift = s % 2 == 0 ? 0 : 4;
        const int current = (byte >> shift) & 0x0F;
        // Only this slot's nibble changes: byte 0x5A with slot 1 set to code 3 becomes (0x5A &
        // ~0xF0) | 0x30 = 0x3A.
        const int code = m_menus.channelOfCaption(m_slots[static_cast<size_t>(s)]->text(), current);
        // A caption no item has keeps the slot as stored.
        if (code >= 0)
            cell(address) = static_cast<float>((byte & ~(0x0F << shift)) | (code << shift));
    }
}

}  // namespace ventora::transmitter
