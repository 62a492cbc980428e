/*
 * Finds each keyed cell's address, size, byte order and bit mask by reading the memory map from
 * the emulated device through memlink once, in the constructor. It then reads and writes those
 * cells directly in the emulator's RAM or EEPROM. The constructor points the port's environment
 * variable at the emulator's device path and resets memlink; it then connects, reads the array
 * level and closes. The destructor undoes this in reverse and restores the variable. load uses one
 * instance to apply a family's keyed settings, derived registers and RAM reactions, and
 * factoryState does that on a fresh unit and returns a copy of its state.
 */
#include "KeyedCells.h"

#include <stdexcept>
#include <vector>

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"
#include "platform/ComPortTable.h"

namespace emu {

// highByteFirst is true when the map puts the least significant byte at the higher address. A
// positive mask marks a bit field within the cell.
struct KeyedCells::Location {
    memlink::voMemTypes memType;
    int address;
    int bytes;
    std::int32_t mask;
    bool highByteFirst;
};

namespace {

// For com 3 this gives "VENTORA_COM3".
QByteArray portVariable(int com) {
    return QByteArrayLiteral("VENTORA_COM") + QByteArray::number(com);
}

}  // namespace

KeyedCells::KeyedCells(DeviceEmulator& device, int com)
    : m_device(device), m_com(com), m_previousPort(qgetenv(portVariable(com).constData())) {
    qputenv(portVariable(com).constData(), QByteArray::fromStdString(device.devicePath()));
    memlink::resetLibraryState();
    m_map = std::make_unique<memlink::ISensMem>();
    // The map is read in the one protocol the device serves.
    if (device.profile().protocol == Protocol::Modbus) m_map->setProtokoll(memlink::voMB);
    m_map->Connect(static_cast<std::int16_t>(com), -1, 0, 0);
    m_map->ArrayLevel();
    m_map->ClosePort(static_cast<std::int16_t>(com));
    // A closed port keeps its device a moment for the next block; the
    // program that opens the device next must find it free at once.
    memlink::frmCom().port(com).releaseDevice();
}

KeyedCells::~KeyedCells() {
    // The port is released before the map goes and the library is reset, and only then is the
    // variable restored.
    memlink::frmCom().port(m_com).releaseDevice();
    m_map.reset();
    memlink::resetLibraryState();
    if (m_previousPort.isNull())
        qunsetenv(portVariable(m_com).constData());
    else
        qputenv(portVariable(m_com).constData(), m_previousPort);
}

KeyedCells::Location KeyedCells::locate(const QString& key) {
    QString parent;
    const auto node = m_map->ArrayLevel()->GetNode(key, parent);
    if (!node) throw std::invalid_argument("no cell " + key.toStdString() + " in the map");
    return {static_cast<memlink::voMemTypes>(node->MemType()), node->Adr(), node->NrOfBytes(),
            node->AdrMask(), node->ByteOrder() == memlink::voLSByteAtHighAdress};
}

std::int32_t KeyedCells::whole(const Location& at) {
    const std::vector<std::uint8_t> bytes = at.memType == memlink::voRAM
                                                ? m_device.ram(at.address, at.bytes)
                                                : m_device.eeprom(at.address, at.bytes);
    std::int32_t value = 0;
    // Bytes {0x12, 0x34} give 0x1234 with highByteFirst and 0x3412 without.
    for (int i = 0; i < at.bytes; ++i)
        value = value << 8 | bytes[static_cast<size_t>(at.highByteFirst ? i : at.bytes - 1 - i)];
    return value;
}

std::int32_t KeyedCells::value(const QString& key) {
    const Location at = locate(key);
    const std::int32_t v = whole(at);
    // mask & -mask is the mask's lowest set bit. With mask 0x0030 and cell 0x1234, (0x1234 & 0x30)
    // / 0x10 = 3. A mask of zero or less returns the whole value.
    return at.mask > 0 ? (v & at.mask) / (at.mask & -at.mask) : v;
}

void KeyedCells::store(const QString& key, std::int32_t value) {
    const Location at = locate(key);
    if (at.memType != memlink::voRAM && at.memType != memlink::voEEPROM)
        throw std::invalid_argument("cell " + key.toStdString() + " is no RAM or EEPROM cell");
    // Other bits keep their stored value. Writing 2 under mask 0x0030 puts 2 * 0x10 = 0x20 into
    // bits 4–5.
    if (at.mask > 0) value = (whole(at) & ~at.mask) | ((value * (at.mask & -at.mask)) & at.mask);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(at.bytes));
    for (int i = 0; i < at.bytes; ++i) {
        // For a 2-byte high-first cell, byte 0 takes shift 8 and byte 1 shift 0.
        const int shift = 8 * (at.highByteFirst ? at.bytes - 1 - i : i);
        bytes[static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
    }
    if (at.memType == memlink::voRAM)
        m_device.setRam(at.address, bytes);
    else
        m_device.setEeprom(at.address, bytes);
}

DeviceState::RegisterPart KeyedCells::registerPart(const KeyedRegister::Part& part) {
    const Location at = locate(QString::fromLatin1(part.key));
    if (at.memType != memlink::voRAM && at.memType != memlink::voEEPROM)
        throw std::invalid_argument(std::string("cell ") + part.key + " is no RAM or EEPROM cell");
    // The part's mask selects bits of the cell's value, which lies under the cell's own mask.
    const auto cellMask = static_cast<std::uint32_t>(at.mask > 0 ? at.mask : 0);
    std::uint32_t mask = cellMask;
    if (part.mask != 0)
        mask = cellMask == 0 ? part.mask : (part.mask * (cellMask & (~cellMask + 1))) & cellMask;
    return {
        at.memType == memlink::voEEPROM, at.address, at.bytes, at.highByteFirst, mask, part.shift};
}

void KeyedCells::load(DeviceEmulator& device, const DeviceFamily& family) {
    loadDeviceFamily(device, family);
    // Without keyed entries no KeyedCells is built, so the map is never read from the device.
    if (family.keyedSettings.empty() && family.registers.empty() && family.reactions.empty())
        return;
    // Opened with the default port number; the map is read once for all entries below.
    KeyedCells cells(device);
    for (const KeyedCell& cell : family.keyedSettings)
        cells.store(QString::fromLatin1(cell.key), cell.value);
    for (const KeyedRegister& reg : family.registers) {
        std::vector<DeviceState::RegisterPart> parts;
        for (const KeyedRegister::Part& part : reg.parts) parts.push_back(cells.registerPart(part));
        device.withState([&](DeviceState& state) {
            state.deriveRegister(reg.kind, reg.number, std::move(parts));
        });
    }
    for (const KeyedReaction& reaction : family.reactions) {
        // Part mask 0 and shift 0 watch the whole cell under its own mask.
        const DeviceState::RegisterPart cell = cells.registerPart({reaction.key, 0, 0});
        device.withState([&](DeviceState& state) { state.watchRam(cell, reaction.react); });
    }
}

DeviceState KeyedCells::factoryState(const DeviceFamily& family, DeviceProfile profile) {
    // Changed on this by-value copy only; the caller's profile keeps its value.
    profile.readyAfter = {};
    DeviceEmulator unit(profile);
    load(unit, family);
    // Returns a copy of the state taken inside withState, before the temporary unit is destroyed.
    return unit.withState([](DeviceState& state) { return state; });
}

}  // namespace emu
