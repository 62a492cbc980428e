#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "DeviceOnCom.h"
#include "ScriptedDialogs.h"
#include "VbErrorAssertions.h"
#include "common/Clock.h"
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "setstore/ISetFile.h"

namespace SETSTORE_NS::test {

using MEMLINK_NS::clsAdressLevel;
using MEMLINK_NS::ISensMem;
using MEMLINK_NS::voEEPROM;
using MEMLINK_NS::voLSByteAtHighAdress;
using MEMLINK_NS::voMemTypes;
using MEMLINK_NS::voRAM;

// The fixture devices. The golden files under golden/ were made from the
// same patterns by make_golden.py, independently of the library.
namespace fixture {
inline constexpr uint8_t kPart5 = 232;
inline constexpr uint8_t kPart7 = 184;
inline uint8_t ram5(int adr) {
    return adr == 65 ? kPart5 : static_cast<uint8_t>(adr * 7 + 3);
}
inline uint8_t eeprom7(int adr) {
    return static_cast<uint8_t>(adr * 13 + 5);
}
inline uint8_t mask7(int adr) {
    static constexpr uint8_t kMasks[] = {0xFF, 0x0F, 0x00, 0x80};
    return kMasks[adr % 4];
}
}  // namespace fixture

// Everything an ISetFile reports, in order: "Logg:Saving setfile",
// "Action:", "Progress:12", "SetFileWarning".
class EventLog {
public:
    void watch(ISetFile& file);
    QStringList events;
    std::vector<int> progress;
    int warnings = 0;
    // The events without the progress lines.
    QStringList milestones() const;
    void clear();
};

// The library's global state, a virtual clock and scripted dialogs, fresh
// for each test; a folder for files.
class SetFileTestBase : public ::testing::Test {
protected:
    SetFileTestBase();
    ~SetFileTestBase() override;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& bytes);

    // A connection object that is never connected, holding an image of a
    // device: the part byte and, on platforms 7 and 8, the EEPROM size code.
    static std::unique_ptr<ISensMem> offlineSensor(uint8_t part, int eepromSize = 0);
    static void setBytes(ISensMem& sensor, voMemTypes type, int32_t adr,
                         const std::vector<uint8_t>& values);
    static uint8_t byteAt(ISensMem& sensor, voMemTypes type, int32_t adr);

    VirtualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
    ScopedDialogs scopedDialogs{dialogs};
    ISetFile setFile;
    EventLog log;

private:
    QTemporaryDir m_dir;
};

// A device of the emulator behind COM1, in process on the test's virtual
// clock.
class SetFileDeviceTest : public SetFileTestBase {
protected:
    ~SetFileDeviceTest() override;

    // Puts a device on the line and connects `sensor` to it.
    void plug(emu::DeviceProfile profile);
    // The fixture devices: platform 5, and platform 7 with a 1-KB EEPROM.
    void plugPlatform5();
    void plugPlatform7(int eepromSize = 1024);
    // Reads the whole EEPROM into the image and marks the fixture masks.
    void readEepromWithMasks();

    // Frames the device received that wrote to its memory.
    int writesSeen() const;

    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> line;
    emu::InProcessDevice* device = nullptr;
    std::unique_ptr<ISensMem> sensor;
};

}  // namespace SETSTORE_NS::test
