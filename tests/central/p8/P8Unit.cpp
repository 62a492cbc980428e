/*
 * Wraps an emulated platform-8 central unit so tests can read and write its cells by register-map
 * key. The constructor picks a pseudo-terminal or a virtual-time line and lays out the unit's
 * blocks. It then connects the register map, loads its array level and closes the port. After
 * that, each cell access turns a key into a Location through locate and moves the bytes with the
 * device's RAM or EEPROM calls.
 */
#include "P8Unit.h"

#include "P8Layout.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/engine/frmCom.h"

using namespace memlink2;

struct P8Unit::Location {
    voMemTypes memType;
    int address;
    int bytes;
    int32_t mask;
    bool highByteFirst;
};

P8Unit::P8Unit(emu::Protocol protocol, Line line, int busAddress) {
    resetLibraryState();
    UserSettings::setStorageFolder(m_settings.path());

    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(kPart);
    profile.eepromSize = kEepromSize;
    profile.protocol = protocol;
    // A bus address of zero or more makes the unit answer only at that address instead of point to
    // point; the default −1 leaves the profile as it is.
    if (busAddress >= 0) {
        profile.busAddress = busAddress;
        profile.answersPointToPoint = false;
    }
    if (line == Line::PseudoTerminal) {
        m_pty = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
            frmCom(), profile, 1, emu::LineClock::Pauses::Skipped);
        // The program's own protocol finds the unit on COM1 too.
        qputenv("VENTORA_COM1", QByteArray::fromStdString(m_pty->device().devicePath()));
        ventora::frmCom::setCommPort(1);
    } else {
        m_virtual = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom(), profile);
    }

    // Variant 0 is laid out here; a test that needs another variant sets it by key afterwards.
    layOutCentralUnit(device(), 0);

    m_map = std::make_unique<ISensMem>();
    m_map->setProtokoll(protocol == emu::Protocol::Modbus ? voMB : voVO);
    m_map->Connect(1, static_cast<int16_t>(busAddress), 0, 0);
    m_map->ArrayLevel();
    m_map->ClosePort(1);
}

P8Unit::~P8Unit() {
    m_map.reset();
    ventora::frmCom::closeComm1();
    resetLibraryState();
    m_pty.reset();
    m_virtual.reset();
    qunsetenv("VENTORA_COM1");
    UserSettings::setStorageFolder(QString());
}

emu::DeviceMemory& P8Unit::device() {
    if (m_pty) return m_pty->device();
    return m_virtual->device();
}

VirtualClock* P8Unit::virtualClock() {
    return m_virtual ? &m_virtual->clock() : nullptr;
}

P8Unit::Location P8Unit::locate(const QString& key) {
    QString parent;
    const auto node = m_map->ArrayLevel()->GetNode(key, parent);
    return {static_cast<voMemTypes>(node->MemType()), node->Adr(), node->NrOfBytes(),
            node->AdrMask(), node->ByteOrder() == voLSByteAtHighAdress};
}

int P8Unit::address(const QString& key) {
    return locate(key).address;
}

// Bytes 0x12, 0x34 give 0x1234 when read high byte first, and 0x3412 when read low byte first.
int32_t P8Unit::whole(const Location& at) {
    const std::vector<uint8_t> bytes = at.memType == voRAM ? device().ram(at.address, at.bytes)
                                                           : device().eeprom(at.address, at.bytes);
    int32_t value = 0;
    for (int i = 0; i < at.bytes; ++i)
        value = value << 8 | bytes[static_cast<size_t>(at.highByteFirst ? i : at.bytes - 1 - i)];
    return value;
}

// A masked cell is moved down by dividing by the mask's lowest set bit, mask & −mask. Mask 0x0F00
// has 0x0100 as that bit, so the word 0x0A59 gives 0x0A00 / 0x0100 = 10.
int32_t P8Unit::cell(const QString& key) {
    const Location at = locate(key);
    const int32_t value = whole(at);
    return at.mask > 0 ? (value & at.mask) / (at.mask & -at.mask) : value;
}

// A masked write reads the whole word first, so the bits outside the mask keep what they hold. It
// then moves the value up by the same lowest bit before the bytes go out in the key's byte order.
void P8Unit::setCell(const QString& key, int32_t value) {
    const Location at = locate(key);
    if (at.mask > 0) value = (whole(at) & ~at.mask) | ((value * (at.mask & -at.mask)) & at.mask);
    std::vector<uint8_t> bytes(static_cast<size_t>(at.bytes));
    for (int i = 0; i < at.bytes; ++i) {
        const int shift = 8 * (at.highByteFirst ? at.bytes - 1 - i : i);
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
    if (at.memType == voRAM)
        device().setRam(at.address, bytes);
    else
        device().setEeprom(at.address, bytes);
}
