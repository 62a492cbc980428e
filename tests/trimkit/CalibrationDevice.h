#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceOnCom.h"
#include "common/BuildVariant.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/MemlinkTypes.h"

namespace TRIMKIT_NS::test {

// An emulated device behind a COM port, in process on the test's virtual
// clock, with the EEPROM base
// pointers of a complete platform-7/8 unit, and its memory reachable by
// register-map key: the addresses are looked up once through a connection
// object of the fixture's own, so tests seed and inspect cells as the
// calibrations see them.
class CalibrationDevice {
public:
    struct Cell {
        MEMLINK_NS::voMemTypes memType = MEMLINK_NS::voEEPROM;
        int32_t adr = 0;
        int32_t bytes = 0;
        uint8_t order = 0;
        int32_t mask = 0;
    };

    explicit CalibrationDevice(VirtualClock& clock, int platform = 8, int com = 1);
    ~CalibrationDevice();

    emu::InProcessDevice& emulator() { return m_line.device(); }

    // A connected connection object on the device's COM port.
    std::unique_ptr<MEMLINK_NS::ISensMem> connect();

    // Where a key's cell lies. Looked up through the fixture's own
    // connection: do it before a calibration runs, not from inside one.
    Cell cell(const QString& key);
    // Writes or reads the device's memory directly (no protocol), under the
    // cell's byte order and mask. Negative values are stored as their
    // two's complement.
    void set(const QString& key, int64_t value);
    int32_t get(const QString& key);
    int16_t getSigned(const QString& key);

    // What the device was asked to do, in order ("read RAM 65 x1",
    // "write EEPROM 768 x2" ...).
    std::vector<std::string> requests() const;
    // The writes among them.
    std::vector<std::string> writes() const;
    void clearLog();

private:
    void writeBytes(const Cell& c, int64_t value);
    int64_t readBytes(const Cell& c);

    emu::DeviceOnCom<emu::VirtualTime> m_line;
    emu::InProcessDevice& m_device;
    std::map<QString, Cell> m_cells;
    std::unique_ptr<MEMLINK_NS::ISensMem> m_probe;
    int m_com;
};

}  // namespace TRIMKIT_NS::test
