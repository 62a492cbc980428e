#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "DeviceEmulator.h"
#include "DeviceFamily.h"

namespace memlink {
class ISensMem;
}

namespace emu {

// A central unit's cells by register-map key: the map that the device link
// builds from the unit's own block pointers says where each cell lies, so a
// table states what the unit holds in the terms the windows use. Building the
// map reads the pointers over the line, in the protocol the device serves,
// through COM `com`, which this object points at the device while it lives.
class KeyedCells {
public:
    static constexpr int kSpareCom = 8;

    explicit KeyedCells(DeviceEmulator& device, int com = kSpareCom);
    ~KeyedCells();
    KeyedCells(const KeyedCells&) = delete;
    KeyedCells& operator=(const KeyedCells&) = delete;

    // The cell's bits under its mask moved down, as the unit holds them; and stored so.
    std::int32_t value(const QString& key);
    void store(const QString& key, std::int32_t value);

    // A family's identity and every setting, keyed ones included, and the
    // registers it serves from its cells.
    static void load(DeviceEmulator& device, const DeviceFamily& family);
    // What a factory unit of the family holds: loaded into a unit of the
    // profile made for it, on a line of its own and with no ready delay, so
    // that no line a caller serves is used or held meanwhile.
    static DeviceState factoryState(const DeviceFamily& family, DeviceProfile profile);

private:
    struct Location;
    Location locate(const QString& key);
    std::int32_t whole(const Location& at);
    DeviceState::RegisterPart registerPart(const KeyedRegister::Part& part);

    DeviceEmulator& m_device;
    int m_com;
    QByteArray m_previousPort;
    std::unique_ptr<memlink::ISensMem> m_map;
};

}  // namespace emu
