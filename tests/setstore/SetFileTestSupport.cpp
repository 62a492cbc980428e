/*
 * Test fixtures for ISetFile. EventLog turns the file's signals into ordered strings.
 * SetFileTestBase gives each test a fresh library state, a cleared cancel flag and a settings
 * folder inside a temporary directory, and it connects the log before the test body runs.
 * SetFileDeviceTest puts an emulated device behind COM1 on the virtual clock and loads the fixture
 * memory patterns into it. Call plug first, because the platform helpers and writesSeen go through
 * `device`.
 */
#include "SetFileTestSupport.h"

#include <QFile>

#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "setstore/mdlSetFile.h"

namespace SETSTORE_NS::test {

// Each signal is added to `events` with its prefix, in arrival order. Progress values are also
// kept as numbers, and warnings are counted.
void EventLog::watch(ISetFile& file) {
    QObject::connect(&file, &ISetFile::Logg, [this](const QString& t) { events << "Logg:" + t; });
    QObject::connect(&file, &ISetFile::Action,
                     [this](const QString& t) { events << "Action:" + t; });
    QObject::connect(&file, &ISetFile::Progress, [this](int p) {
        events << "Progress:" + QString::number(p);
        progress.push_back(p);
    });
    QObject::connect(&file, &ISetFile::SetFileWarning, [this] {
        events << QStringLiteral("SetFileWarning");
        ++warnings;
    });
}

// Progress lines are dropped, so a test can compare the order of logs, actions and warnings
// without depending on how many progress steps there were.
QStringList EventLog::milestones() const {
    QStringList out;
    for (const QString& e : events)
        if (!e.startsWith(QLatin1String("Progress:"))) out << e;
    return out;
}

void EventLog::clear() {
    events.clear();
    progress.clear();
    warnings = 0;
}

// Library state, the cancel flag and the settings folder are reset before the test starts, so
// state left by an earlier test cannot leak in.
SetFileTestBase::SetFileTestBase() {
    MEMLINK_NS::resetLibraryState();
    gSetCancel = 0;
    UserSettings::setStorageFolder(m_dir.filePath(QStringLiteral("settings")));
    log.watch(setFile);
}

// Undoes the constructor's global changes in reverse order, so the next test starts from the same
// state.
SetFileTestBase::~SetFileTestBase() {
    UserSettings::setStorageFolder(QString());
    gSetCancel = 0;
    MEMLINK_NS::resetLibraryState();
}

QByteArray SetFileTestBase::readFile(const QString& path) {
    QFile f(path);
    // A missing file yields a marker rather than empty bytes, so a comparison against expected
    // content fails and shows the file was absent.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void SetFileTestBase::writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE returns from this function on failure, so nothing is written and the message
    // names the path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Puts the part byte at RAM address 65. From 1024 bytes up, it stores the smallest code with 1024
// << code >= size at EEPROM 0xFFE9: 4096 gives codes 0 and 1, then stops at 2. Sizes below 1024,
// including the default 0, store no code.
std::unique_ptr<ISensMem> SetFileTestBase::offlineSensor(uint8_t part, int eepromSize) {
    auto sensor = std::make_unique<ISensMem>();
    const auto image = sensor->AdressLevel();
    image->setValue(65, 1, voRAM, false, 0, voLSByteAtHighAdress, part);
    if (eepromSize >= 1024) {
        int code = 0;
        while ((1024 << code) < eepromSize) ++code;
        image->setValue(0xFFE9, 1, voEEPROM, false, 0, voLSByteAtHighAdress, code);
    }
    return sensor;
}

void SetFileTestBase::setBytes(ISensMem& sensor, voMemTypes type, int32_t adr,
                               const std::vector<uint8_t>& values) {
    const auto image = sensor.AdressLevel();
    // One byte per value, at consecutive addresses starting at `adr`.
    for (uint8_t v : values) image->setValue(adr++, 1, type, false, 0, voLSByteAtHighAdress, v);
}

uint8_t SetFileTestBase::byteAt(ISensMem& sensor, voMemTypes type, int32_t adr) {
    return static_cast<uint8_t>(
        sensor.AdressLevel()->Value(adr, 1, type, false, 0, voLSByteAtHighAdress));
}

SetFileDeviceTest::~SetFileDeviceTest() {
    // The older build keeps its port open between transfers.
    if (sensor) sensor->ClosePort(1);
    // The sensor is released before the line that carries its port. `device` points into the line
    // and is cleared with it.
    sensor.reset();
    device = nullptr;
    line.reset();
}

void SetFileDeviceTest::plug(emu::DeviceProfile profile) {
    // Closes and drops the previous sensor and line first, so a test may plug a new device more
    // than once.
    if (sensor) sensor->ClosePort(1);
    line.reset();
    line =
        std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(clock, MEMLINK_NS::frmCom(), profile);
    // Stays valid until the next plug or the destructor replaces `line`.
    device = &line->device();
    sensor = std::make_unique<ISensMem>();
    sensor->Connect(1, -1, 0, 0);
    setFile.setSensor(sensor.get());
}

void SetFileDeviceTest::plugPlatform5() {
    plug(emu::DeviceProfile::ofPart(fixture::kPart5));
    std::vector<uint8_t> ram(384);
    // The ram5 pattern puts kPart5 at address 65, where the part byte is read.
    for (int a = 0; a < 384; ++a) ram[static_cast<size_t>(a)] = fixture::ram5(a);
    device->setRam(0, ram);
}

void SetFileDeviceTest::plugPlatform7(int eepromSize) {
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(fixture::kPart7);
    profile.eepromSize = eepromSize;
    plug(profile);
    // Every byte but the size code, which the device keeps near the top.
    const int sizeCodeAdr = (eepromSize - 1) & 0xFFE9;
    std::vector<uint8_t> eeprom(static_cast<size_t>(eepromSize));
    for (int a = 0; a < eepromSize; ++a) eeprom[static_cast<size_t>(a)] = fixture::eeprom7(a);
    eeprom[static_cast<size_t>(sizeCodeAdr)] = device->eeprom(sizeCodeAdr);
    device->setEeprom(0, eeprom);
}

void SetFileDeviceTest::readEepromWithMasks() {
    const auto image = sensor->AdressLevel();
    const int32_t size = sensor->MemSize(MEMLINK_NS::enmEEPROM);
    image->ReadFromSensor(0, size, voEEPROM, MEMLINK_NS::voReadFromSensor);
    // Masks repeat every four addresses: 0xFF, 0x0F, 0x00, 0x80.
    for (int32_t a = 0; a < size; ++a) image->setMask(a, voEEPROM, fixture::mask7(a));
}

int SetFileDeviceTest::writesSeen() const {
    int writes = 0;
    // rfind with position 0 only matches at the start, so this counts received frames whose note
    // begins with "write".
    for (const auto& entry : device->frameLog().entries())
        if (entry.direction == emu::Direction::Received && entry.note.rfind("write", 0) == 0)
            ++writes;
    return writes;
}

}  // namespace SETSTORE_NS::test
