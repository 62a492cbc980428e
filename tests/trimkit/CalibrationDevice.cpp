/*
 * Builds a fixture's emulated device on a COM line, seeds the EEPROM base pointers of platform 7
 * and 8 units, and gives tests direct access to memory cells by register-map key. A key's memory
 * type, address, width, byte order and mask are looked up once through the fixture's own
 * connection and cached in m_cells. After that, set and get touch the emulator's RAM or EEPROM
 * without the protocol. requests and writes filter the emulator's frame log to received read,
 * write and command notes, and clearLog empties it so a test sees only the step it drives.
 */
#include "CalibrationDevice.h"

#include "DeviceIdentity.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"

namespace TRIMKIT_NS::test {

using namespace MEMLINK_NS;

namespace {

// Every profile gets this EEPROM size, and the constructor places its pointers relative to this
// top.
constexpr int kEepromSize = 8192;

// Stores a 16-bit value high byte first at address, low byte at address + 1, so 0x0300 becomes 03
// then 00.
void word(emu::DeviceMemory& d, int address, int value) {
    d.setEeprom(address, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)});
}

// Takes the platform's stock profile and overrides only the EEPROM size, so the top-relative
// layout below always fits.
emu::DeviceProfile profileOf(int platform) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPlatform(platform);
    profile.eepromSize = kEepromSize;
    return profile;
}

}  // namespace

// m_device is a reference into the device m_line owns, which is why m_line is initialised first.
CalibrationDevice::CalibrationDevice(VirtualClock& clock, int platform, int com)
    : m_line(clock, frmCom(), profileOf(platform), com), m_device(m_line.device()), m_com(com) {
    // Other platforms keep the emulator's EEPROM as the profile leaves it.
    if (platform == 7 || platform == 8) {
        // Base pointers at the top of the EEPROM: ADS code, tables, menu,
        // range parameters, user info, TWA array; the processor version last.
        const int top = kEepromSize;
        word(m_device, top - 16, 4096);
        word(m_device, top - 14, 0x0300);
        word(m_device, top - 12, 0x0400);
        word(m_device, top - 10, 0x0500);
        word(m_device, top - 8, 4096 + 64);
        // This pointer names top - 2048, the same area the loop below clears.
        word(m_device, top - 6, top - 2048);
        m_device.setEeprom(top - 1, {1});
        m_device.setEeprom(0x0400 + 1, {1});
        // Clears four 8-byte records of four words each, covering top - 2048 up to top - 2017.
        for (int n = 0; n < 4; ++n) {
            for (int k = 0; k < 8; k += 2) word(m_device, top - 2048 + 8 * n + k, 0);
        }
    }
}

// Releases the fixture's own connection first, while the emulated line it talks to still exists.
CalibrationDevice::~CalibrationDevice() {
    m_probe.reset();
}

// The caller owns the returned connection; the COM number is narrowed to int16_t for Connect.
std::unique_ptr<ISensMem> CalibrationDevice::connect() {
    auto sensor = std::make_unique<ISensMem>();
    sensor->Connect(static_cast<int16_t>(m_com), -1);
    return sensor;
}

// A cached key never reaches the library again, so looking up every needed key before a
// calibration runs keeps the library's current connection untouched during the run.
CalibrationDevice::Cell CalibrationDevice::cell(const QString& key) {
    const auto found = m_cells.find(key);
    if (found != m_cells.end()) return found->second;
    // The lookup makes the fixture's connection the library's current one;
    // a calibration's next access installs its own again.
    if (!m_probe) m_probe = connect();
    const auto node = m_probe->ArrayLevel()->GetNode(key);
    const Cell c{static_cast<voMemTypes>(node->MemType()), node->Adr(), node->NrOfBytes(),
                 node->ByteOrder(), node->AdrMask()};
    m_cells[key] = c;
    return c;
}

// With voLSByteAtHighAdress the lowest address gets the highest byte (0x1234 in two bytes becomes
// 12 34); otherwise the bytes are stored low first (34 12). Shifting a negative int64 keeps its
// two's complement bits.
void CalibrationDevice::writeBytes(const Cell& c, int64_t value) {
    std::vector<uint8_t> bytes(static_cast<size_t>(c.bytes));
    for (int i = 0; i < c.bytes; ++i) {
        const int shift = c.order == voLSByteAtHighAdress ? 8 * (c.bytes - 1 - i) : 8 * i;
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((value >> shift) & 0xFF);
    }
    // Any memory type other than voRAM is written to EEPROM.
    if (c.memType == voRAM) {
        m_device.setRam(c.adr, bytes);
    } else {
        m_device.setEeprom(c.adr, bytes);
    }
}

// Rebuilds the value under the same byte order as writeBytes; the result is never sign-extended,
// so a two-byte 0xFFFF reads as 65535.
int64_t CalibrationDevice::readBytes(const Cell& c) {
    const std::vector<uint8_t> bytes =
        c.memType == voRAM ? m_device.ram(c.adr, c.bytes) : m_device.eeprom(c.adr, c.bytes);
    int64_t v = 0;
    for (int i = 0; i < c.bytes; ++i) {
        const int shift = c.order == voLSByteAtHighAdress ? 8 * (c.bytes - 1 - i) : 8 * i;
        v |= int64_t{bytes[static_cast<size_t>(i)]} << shift;
    }
    return v;
}

void CalibrationDevice::set(const QString& key, int64_t value) {
    const Cell c = cell(key);
    if (c.mask > 0) {
        // lowest is the mask's lowest set bit. With mask 0x30, lowest is 0x10, so value 2 becomes
        // 0x20 while the bits outside the mask are kept from memory.
        const int64_t lowest = c.mask & -c.mask;
        value = (readBytes(c) & ~int64_t{c.mask}) | ((value * lowest) & c.mask);
    }
    writeBytes(c, value);
}

int32_t CalibrationDevice::get(const QString& key) {
    const Cell c = cell(key);
    const int64_t v = readBytes(c);
    // Moves the masked field down to bit 0. With mask 0x30 and byte 0xA5, this gives 0x20 / 0x10 =
    // 2.
    if (c.mask > 0) return static_cast<int32_t>((v & c.mask) / (c.mask & -c.mask));
    return static_cast<int32_t>(v);
}

int16_t CalibrationDevice::getSigned(const QString& key) {
    // Keeps only the low 16 bits, so a two-byte cell holding 0xFFFF reads as -1.
    return static_cast<int16_t>(get(key));
}

std::vector<std::string> CalibrationDevice::requests() const {
    std::vector<std::string> notes;
    for (const emu::FrameLogEntry& e : m_device.frameLog().entries()) {
        // rfind with position 0 is a prefix test. Only frames the device received count, and other
        // notes are skipped.
        if (e.direction != emu::Direction::Received) continue;
        if (e.note.rfind("read", 0) == 0 || e.note.rfind("write", 0) == 0 ||
            e.note.rfind("command", 0) == 0)
            notes.push_back(e.note);
    }
    return notes;
}

std::vector<std::string> CalibrationDevice::writes() const {
    std::vector<std::string> notes;
    // Filters requests() again, so writes keep their order.
    for (const std::string& n : requests()) {
        if (n.rfind("write", 0) == 0) notes.push_back(n);
    }
    return notes;
}

void CalibrationDevice::clearLog() {
    m_device.frameLog().clear();
}

}  // namespace TRIMKIT_NS::test
