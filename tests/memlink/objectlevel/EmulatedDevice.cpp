/*
 * Sets up an emulated device of a platform on COM1 and hands out library connections to it. The
 * constructor resets library state, builds the platform's profile with the chosen protocol, and
 * attaches it either in process or on a pseudo-terminal; m_device points into whichever holder was
 * made. cell and setCell read and write device memory directly, using a node's address, width,
 * type and byte order from gArrayLevel, so a map must be installed (for instance by connect)
 * before they are called.
 */
#include "EmulatedDevice.h"

#include <QString>

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"

using namespace MEMLINK_NS;

EmulatedDevice::EmulatedDevice(int platform, emu::Protocol protocol, Line line)
    : m_protocol(protocol) {
    resetLibraryState();
    emu::DeviceProfile profile = emu::DeviceProfile::ofPlatform(platform);
    // Overrides the profile's own protocol so the device speaks the one requested.
    profile.protocol = protocol;
    if (line == Line::PseudoTerminal) {
        m_pty = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(frmCom(), profile);
        // Borrowed from the holder, so it stays valid only while that holder lives.
        m_device = &m_pty->device();
    } else {
        m_inProcess = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom(), profile);
        m_device = &m_inProcess->device();
    }

    if (platform == 7 || platform == 8) {
        setEepromWord(kTop - 14, kTables);  // Ba_TABLE
        std::vector<uint8_t> caseChannels(16, 0);
        caseChannels[4] = 1 << 2 | 3;  // degC, tenths
        caseChannels[5] = 4 << 2;      // ppm
        caseChannels[6] = 5 << 2 | 3;  // %, tenths
        setEeprom(kTop - 232, caseChannels);
        // Table 2 starts 68 bytes past kTables, after two tables of 17 words each, with point i
        // holding 1000 * i.
        for (int i = 0; i <= 16; ++i) setEepromWord(kTables + 68 + 2 * i, 1000 * i);
        setEepromWord(kTop - 264 + 2, 2048);  // wPar_9, span
        setEepromWord(14, 2048);              // wPar_7, zero
    }
}

EmulatedDevice::~EmulatedDevice() {
    // Library state is reset while the device is still attached, and only then are the holders
    // released.
    resetLibraryState();
    m_inProcess.reset();
    m_pty.reset();
}

void EmulatedDevice::setEeprom(int address, std::vector<uint8_t> bytes) {
    m_device->setEeprom(address, bytes);
}

void EmulatedDevice::setEepromWord(int address, int value) {
    // More significant byte first: 0x1234 is stored as {0x12, 0x34}.
    setEeprom(address, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

int EmulatedDevice::eepromWord(int address) const {
    return m_device->eeprom(address) << 8 | m_device->eeprom(address + 1);
}

std::unique_ptr<ISensMem> EmulatedDevice::connect() {
    auto link = std::make_unique<ISensMem>();
    link->setProtokoll(m_protocol == emu::Protocol::Modbus ? voMB : voVO);
    link->Connect(1, -1);
    link->ObjectLevel();
    return link;
}

std::unique_ptr<ISensMem> EmulatedDevice::connectAsModbus() {
    auto link = connect();
    for (int ch = 0; ch < 16; ++ch) {
        // Each Value() fetches the cell over the device's own protocol before the setting changes
        // below.
        gArrayLevel->GetNode(QStringLiteral("eaCaseChannelUnit_%1").arg(ch))->Value();
    }
    gArrayLevel->GetNode(QStringLiteral("eaSpaceTemp_sensor"))->Value();
    gArrayLevel->GetNode(QStringLiteral("eaExtra_probe"))->Value();
    link->setProtokoll(voMB);
    return link;
}

// Under voLSByteAtHighAdress the lowest address is most significant, so bytes {0x12, 0x34} give
// 0x1234; any other order gives 0x3412.
int32_t EmulatedDevice::cell(const QString& arrayKey) {
    const auto node = gArrayLevel->GetNode(arrayKey);
    const int n = node->NrOfBytes();
    const std::vector<uint8_t> bytes =
        node->MemType() == voRAM ? m_device->ram(node->Adr(), n) : m_device->eeprom(node->Adr(), n);
    int32_t value = 0;
    for (int i = 0; i < n; ++i) {
        const int at = node->ByteOrder() == voLSByteAtHighAdress ? i : n - 1 - i;
        value = value << 8 | bytes[static_cast<size_t>(at)];
    }
    return value;
}

// The inverse of cell: for 0x1234 with n = 2 under voLSByteAtHighAdress, i = 0 puts 0x34 at index
// 1 and i = 1 puts 0x12 at index 0.
void EmulatedDevice::setCell(const QString& arrayKey, int32_t value) {
    const auto node = gArrayLevel->GetNode(arrayKey);
    const int n = node->NrOfBytes();
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int at = node->ByteOrder() == voLSByteAtHighAdress ? n - 1 - i : i;
        bytes[static_cast<size_t>(at)] = static_cast<uint8_t>(value >> (8 * i));
    }
    if (node->MemType() == voRAM) {
        m_device->setRam(node->Adr(), bytes);
    } else {
        m_device->setEeprom(node->Adr(), bytes);
    }
}
