/*
 * Builds an emulated M7310 unit for tests and reads or writes its cells through the emulator's
 * memory accessors rather than over the line. The constructor points user settings at a temporary
 * folder and creates the emulator with an 8192-byte EEPROM. It then publishes the device path as
 * VENTORA_COM1 and lays out the block pointers, menu count, part byte and logger records. Only
 * after that does it create and connect the ISensMem link. cell and setCell resolve a register-map
 * key to a Location through that link's node.
 */
#include "M7310Unit.h"

#include <vector>

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/central/m7310/snsM7310.h"

using namespace memlink;

namespace {

// Block pointers in the EEPROM's last bytes, offsets from its end.
constexpr int kBaAdsCode = -16;
constexpr int kBaTable = -14;
constexpr int kBaMenu = -12;
constexpr int kBaRangePar = -10;
constexpr int kBaUserInfo = -8;
constexpr int kBaTwaArray = -6;

// These are the block start addresses the pointers above are set to. The TWA array starts 2048
// bytes below the EEPROM's end, at 6144.
constexpr int kAdsCode = 4096;
constexpr int kTables = 0x0300;
constexpr int kMenu = 0x0400;
constexpr int kRangePar = 0x0500;
constexpr int kUserInfo = 4096 + 64;
constexpr int kTwaArray = M7310Unit::kEepromSize - 2048;

}  // namespace

// address is in bytes and is halved to get a register number. A mask of 0 or below means the whole
// cell. highByteFirst holds when the node keeps its least significant byte at the higher address.
struct M7310Unit::Location {
    voMemTypes memType;
    int address;
    int bytes;
    int32_t mask;
    bool highByteFirst;
};

M7310Unit::M7310Unit(emu::Protocol protocol) : m_scopedClock(m_clock) {
    resetLibraryState();
    UserSettings::setStorageFolder(m_settings.path());

    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(kPart);
    profile.eepromSize = kEepromSize;
    profile.protocol = protocol;
    m_device = std::make_unique<emu::DeviceEmulator>(profile);
    qputenv("VENTORA_COM1", QByteArray::fromStdString(m_device->devicePath()));

    // Writes a word high byte first. Negative offsets count from the end, so -16 goes to (-16 +
    // 8192) % 8192 = 8176.
    auto word = [this](int offset, int value) {
        m_device->setEeprom((offset + kEepromSize) % kEepromSize,
                            {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    };
    word(kBaAdsCode, kAdsCode);
    word(kBaTable, kTables);
    word(kBaMenu, kMenu);
    word(kBaRangePar, kRangePar);
    word(kBaUserInfo, kUserInfo);
    word(kBaTwaArray, kTwaArray);
    m_device->setEeprom(kMenu + 1, {1});  // one menu
    // The part byte near the EEPROM's top, where a settings file of the unit
    // finds it again.
    m_device->setEeprom((kEepromSize - 1) & 0xFFE3, {kPart});
    // Two loggers of the central unit, the other two records empty.
    word(kTwaArray + 0, 16);
    word(kTwaArray + 4, 1000);
    word(kTwaArray + 8, 16);
    word(kTwaArray + 12, 2000);
    // Records are 8 bytes apart, and records 2 and 3 get zero in both of their words.
    for (int n = 2; n < 4; ++n) {
        word(kTwaArray + 8 * n, 0);
        word(kTwaArray + 8 * n + 4, 0);
    }

    // The link is created only after the EEPROM is laid out, and it speaks the same protocol as
    // the emulator.
    m_sens = std::make_unique<ISensMem>();
    m_sens->setProtokoll(protocol == emu::Protocol::Modbus ? voMB : voVO);
    m_sens->Connect(1, -1, 0, 0);
}

M7310Unit::~M7310Unit() {
    // The link is destroyed before the emulator it is connected to. The shared state set up in the
    // constructor is then undone.
    m_sens.reset();
    m_device.reset();
    resetLibraryState();
    qunsetenv("VENTORA_COM1");
    UserSettings::setStorageFolder(QString());
}

M7310Unit::Location M7310Unit::locate(const QString& key) {
    const auto node = m_sens->ArrayLevel()->GetNode(key);
    return {static_cast<voMemTypes>(node->MemType()), node->Adr(), node->NrOfBytes(),
            node->AdrMask(), node->ByteOrder() == voLSByteAtHighAdress};
}

int32_t M7310Unit::whole(const Location& at) {
    switch (at.memType) {
        case voMBIR:
            return m_device->withState(
                [&](emu::DeviceState& s) { return s.inputRegister(at.address / 2); });
        case voMBHR:
            return m_device->withState(
                [&](emu::DeviceState& s) { return s.holdingRegister(at.address / 2); });
        default: {
            const std::vector<uint8_t> bytes = at.memType == voRAM
                                                   ? m_device->ram(at.address, at.bytes)
                                                   : m_device->eeprom(at.address, at.bytes);
            // With highByteFirst, bytes {0x12, 0x34} give 0x1234; otherwise they give 0x3412.
            int32_t value = 0;
            for (int i = 0; i < at.bytes; ++i)
                value = value << 8 |
                        bytes[static_cast<size_t>(at.highByteFirst ? i : at.bytes - 1 - i)];
            return value;
        }
    }
}

int32_t M7310Unit::cell(const QString& key) {
    const Location at = locate(key);
    const int32_t value = whole(at);
    // mask & -mask is the mask's lowest set bit, so dividing by it shifts the field down. For
    // example, mask 0x1C with value 0x17 gives 0x14 / 4 = 5.
    return at.mask > 0 ? (value & at.mask) / (at.mask & -at.mask) : value;
}

void M7310Unit::setCell(const QString& key, int32_t value) {
    const Location at = locate(key);
    // The whole cell is read first so bits outside the mask keep their values. The new value is
    // shifted up by the lowest mask bit and cut to the mask.
    if (at.mask > 0) value = (whole(at) & ~at.mask) | ((value * (at.mask & -at.mask)) & at.mask);
    switch (at.memType) {
        case voMBIR:
            m_device->withState([&](emu::DeviceState& s) {
                s.setInputRegister(at.address / 2, static_cast<uint16_t>(value));
            });
            return;
        case voMBHR:
            m_device->withState([&](emu::DeviceState& s) {
                s.setHoldingRegister(at.address / 2, static_cast<uint16_t>(value));
            });
            return;
        default: {
            std::vector<uint8_t> bytes(static_cast<size_t>(at.bytes));
            for (int i = 0; i < at.bytes; ++i) {
                const int shift = 8 * (at.highByteFirst ? at.bytes - 1 - i : i);
                bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
            }
            if (at.memType == voRAM)
                m_device->setRam(at.address, bytes);
            else
                m_device->setEeprom(at.address, bytes);
        }
    }
}

int M7310Unit::eepromWord(int address) {
    const auto bytes = m_device->eeprom(address, 2);
    return bytes[0] << 8 | bytes[1];
}

void M7310Unit::setEepromWord(int address, int value) {
    m_device->setEeprom(address,
                        {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)});
}

void M7310Unit::setAbcEveryTwoDays() {
    setEepromWord(kAbcPointer, 0xFE00);
    setEepromWord(kAbcBase + 4, 96);
    setEepromWord(kAbcBase + 8, 900);
}

void M7310Unit::setLoggingCo2AndTemp1() {
    setCell(ventora::snsM7310::Log1Node(), 0x1235);
    setCell(ventora::snsM7310::Log2Node(), 0x0A04);
    setCell(ventora::snsM7310::LogTimerNode(), 0x052C);
}

int M7310Unit::writesReceived() const {
    int count = 0;
    for (const emu::FrameLogEntry& e : m_device->frameLog().entries())
        if (e.direction == emu::Direction::Received && e.note.rfind("write ", 0) == 0) ++count;
    return count;
}
