#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "ArrayLevelTestSupport.h"
#include "DeviceOnCom.h"
#include "memlink/link/ISensMem.h"
#include "platform/ComPortTable.h"
#include "platform/UserSettings.h"

namespace MEMLINK_NS::test {
namespace {

// A device on the far side of a pseudo-terminal behind COM1, and a connection
// object that talks to it: the maps read what they need over a real line.
class ArrayLevelDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetLibraryState();
        ASSERT_TRUE(m_settings.isValid());
        UserSettings::setStorageFolder(m_settings.path());
    }
    void TearDown() override {
        sensor.reset();
        device = nullptr;
        line.reset();
        resetLibraryState();
    }
    void plug(const emu::DeviceProfile& profile) {
        line.reset();
        line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(frmCom(), profile);
        device = &line->device();
    }

    void start(const DeviceFixture& f) {
        emu::DeviceProfile profile = emu::DeviceProfile::ofPart(f.part);
        profile.eepromSize = f.eepromSize();
        plug(profile);
        device->setEeprom(0, f.eepromImage());
        sensor = std::make_unique<ISensMem>();
        sensor->Connect(1);
        device->frameLog().clear();
    }

    // The reads of one memory the device answered, as "EEPROM 8176 x6", sorted,
    // each once: a range asked again after a reply came late (on a busy
    // machine) was still read once.
    QStringList reads(const QString& memory) const {
        QStringList result;
        for (const emu::FrameLogEntry& e : device->frameLog().entries()) {
            if (e.direction == emu::Direction::Received && e.note.rfind("read ", 0) == 0) {
                result << QString::fromStdString(e.note.substr(5));
            }
        }
        result =
            result.filter(QRegularExpression(QStringLiteral("^") + memory + QStringLiteral(" ")));
        std::sort(result.begin(), result.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char(' '), 1, 1).toInt() <
                   b.section(QLatin1Char(' '), 1, 1).toInt();
        });
        result.removeDuplicates();
        return result;
    }

    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> line;
    emu::DeviceEmulator* device = nullptr;
    std::unique_ptr<ISensMem> sensor;

private:
    QTemporaryDir m_settings;
};

TEST_F(ArrayLevelDeviceTest, FlashMapReadsThePointersAndTheMenuHeaderOnly) {
    DeviceFixture f = DeviceFixture::complete(kPartP8);
    f.menuNr = 2;
    start(f);
    const auto level = sensor->ArrayLevel();

    const auto table = level->GetNode(QStringLiteral("eaTable2_3"));
    EXPECT_EQ(table->Adr(), 842);
    EXPECT_EQ(level->GetNode(QStringLiteral("eaMenuDir_15"))->Adr(), 0x400 + 16 + 240 + 13);
    EXPECT_EQ(level->GetNode(QStringLiteral("eaLoggItem_2-9"))->Adr(), 3018);
    EXPECT_EQ(countNodes(*level->GetNode(QStringLiteral("raRAM"))), 246);
    EXPECT_EQ(countNodes(*level->GetNode(QStringLiteral("eaUserInfo"))), 157);
    EXPECT_EQ(countNodes(*level->GetNode(QStringLiteral("eaLoggPar"))) +
                  countNodes(*level->GetNode(QStringLiteral("eaLoggChannels"))),
              26 + 3 + 0 + 10 + 5);
    EXPECT_VB_ERROR(level->GetNode(QStringLiteral("eaModBus")), 1110);

    // The part byte, the EEPROM size code, the base pointers (two blocks of
    // six), the four logger records and the menu header byte: nothing else.
    EXPECT_EQ(
        reads(QStringLiteral("EEPROM")),
        (QStringList{"EEPROM 1025 x1", "EEPROM 6144 x6", "EEPROM 6152 x6", "EEPROM 6160 x6",
                     "EEPROM 6168 x6", "EEPROM 8176 x6", "EEPROM 8182 x6", "EEPROM 65513 x1"}));
    EXPECT_EQ(reads(QStringLiteral("RAM")).filter(QStringLiteral("RAM 65 x1")).size(),
              reads(QStringLiteral("RAM")).size());

    // Cell values come from the device.
    device->setEeprom(842, std::vector<uint8_t>{0x12, 0x34});
    EXPECT_EQ(table->Value(true), 0x1234);

    // Built again from the image it already filled: not one frame.
    device->frameLog().clear();
    level->Clear();
    EXPECT_EQ(level->GetNode(QStringLiteral("eaTable2_3"))->Adr(), 842);
    EXPECT_EQ(level->GetNode(QStringLiteral("eaMenuDir_15"))->Adr(), 0x400 + 16 + 240 + 13);
    EXPECT_EQ(device->frameLog().size(), 0u) << device->frameLog().dump();
}

TEST_F(ArrayLevelDeviceTest, Platform7MapAsksTheProcessorVersion) {
    DeviceFixture f = DeviceFixture::complete(kPartP7);
    f.sizeCode = 1;  // 2048 bytes
    f.baAdsCode = 0xFFFF;
    f.baTable = 0x300;
    f.baMenu = 0x200;
    f.baUserInfo = 0x100;
    f.baTwaArray = 0x700;  // the logger records lie outside the pre-read ranges
    f.loggers[0] = {2, 0x600};
    f.loggers[1] = {0, 0};
    f.loggers[2] = {0, 0};
    f.loggers[3] = {0, 0};
    f.lastByte = 0;  // version from the fallback word: Ba_MENU, not 0xFD80, gives 1
    f.menuNr = 1;
    start(f);
    const auto level = sensor->ArrayLevel();

    EXPECT_EQ(level->GetNode(QStringLiteral("eaMenuItemMPar1_0"))->Adr(), 0x200 + 17);
    EXPECT_EQ(level->GetNode(QStringLiteral("eaLoggItem_0-1"))->Adr(), 0x602);
    EXPECT_EQ(level->GetNode(QStringLiteral("eaRegPar2_15"))->Adr(), 2048 - 162);
    EXPECT_EQ(level->GetNode(QStringLiteral("eaUserInfo_155"))->Adr(), 0x100 + 155);
    EXPECT_EQ(level->GetNode(QStringLiteral("raLow"))->Adr(), 342);
    EXPECT_EQ(countNodes(*level->GetNode(QStringLiteral("raRAM"))), 224);
    EXPECT_EQ(countNodes(*level->GetNode(QStringLiteral("eaLoggers"))), 27 + 2);

    // Besides what the flash map reads: the version byte (its fallback word
    // is Ba_MENU, already read), and the sizes and buffer pointers of the
    // logger records, which lie away from the pre-read ranges.
    EXPECT_EQ(
        reads(QStringLiteral("EEPROM")),
        (QStringList{"EEPROM 0 x6", "EEPROM 8 x6", "EEPROM 16 x6", "EEPROM 24 x6", "EEPROM 513 x1",
                     "EEPROM 1792 x2", "EEPROM 1796 x2", "EEPROM 1800 x2", "EEPROM 1804 x2",
                     "EEPROM 1808 x2", "EEPROM 1812 x2", "EEPROM 1816 x2", "EEPROM 1820 x2",
                     "EEPROM 2032 x6", "EEPROM 2038 x6", "EEPROM 2047 x1", "EEPROM 65513 x1"}));
    device->frameLog().clear();
    level->Clear();
    EXPECT_TRUE(level->GetNode(QStringLiteral("eaLoggItem_0-1")) != nullptr);
    EXPECT_EQ(device->frameLog().size(), 0u) << device->frameLog().dump();
}

TEST_F(ArrayLevelDeviceTest, Platform5MapReadsOnlyThePartByte) {
    DeviceFixture f;
    f.part = kPartP5;
    emu::DeviceProfile profile = emu::DeviceProfile::ofPart(f.part);
    plug(profile);
    sensor = std::make_unique<ISensMem>();
    sensor->Connect(1);
    const auto level = sensor->ArrayLevel();

    EXPECT_EQ(countNodes(*level->Nodes()), 67);
    EXPECT_EQ(reads(QStringLiteral("EEPROM")), QStringList{});
    EXPECT_EQ(reads(QStringLiteral("RAM")).filter(QStringLiteral("RAM 65 x1")).size(),
              reads(QStringLiteral("RAM")).size());

    device->setRam(362, std::vector<uint8_t>{0x2A});
    EXPECT_EQ(level->GetNode(QStringLiteral("raDetectorTemp"))->Value(), 0x2A);
}

}  // namespace
}  // namespace MEMLINK_NS::test
