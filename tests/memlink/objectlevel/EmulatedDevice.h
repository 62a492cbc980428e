#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "DeviceOnCom.h"
#include "common/BuildVariant.h"

namespace MEMLINK_NS {
class ISensMem;
}

// A device of a platform on COM1, for building object trees against the
// device: in process on virtual time, or on a pseudo-terminal on the real
// clock to prove the wiring. Platforms 7 and 8 get an 8192-byte EEPROM whose
// tables start at 0x0300 (table 2 rising by 1000 a point) and whose case
// bytes give channel 4 degC, channel 5 ppm, channel 6 % and the other
// channels no unit; every other EEPROM byte is erased (0xFF), so the
// temperature-sensor code reads 15 and the extra-probe code 255.
class EmulatedDevice {
public:
    static constexpr int kTop = 8192;
    static constexpr int kTables = 0x0300;
    // Where the product codes the platform-8 builder tests are kept.
    static constexpr int kSpaceTempSensor = kTop - 22;  // low nibble
    static constexpr int kExtraProbe = kTop - 20;

    enum class Line { InProcess, PseudoTerminal };

    explicit EmulatedDevice(int platform, emu::Protocol protocol = emu::Protocol::VoBus,
                            Line line = Line::InProcess);
    ~EmulatedDevice();

    emu::DeviceMemory& device() { return *m_device; }
    void setEeprom(int address, std::vector<uint8_t> bytes);
    void setEepromWord(int address, int value);
    int eepromWord(int address) const;

    // A connection to the device with an empty memory image, its levels
    // installed as the library's current ones; online unless told otherwise.
    // The protocol follows the device's.
    std::unique_ptr<MEMLINK_NS::ISensMem> connect();
    // A connection whose protocol setting says Modbus while the device speaks
    // the own protocol: the cells an object-tree build reads (the channel
    // units and the product codes) are fetched first, then the setting
    // changes, so the tree is built as for a Modbus connection.
    std::unique_ptr<MEMLINK_NS::ISensMem> connectAsModbus();

    // A cell of the current register map as the device holds it, composed by
    // the cell's width and byte order (RAM or EEPROM), and stored the same way.
    int32_t cell(const QString& arrayKey);
    void setCell(const QString& arrayKey, int32_t value);

private:
    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> m_inProcess;
    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> m_pty;
    emu::DeviceMemory* m_device = nullptr;
    emu::Protocol m_protocol;
};
