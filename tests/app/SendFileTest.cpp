/*
 * Tests that typing a settings file's name into the start dialog and clicking Send writes it into
 * an emulated device plugged on the port. The fixture builds the files three ways: from the
 * program's own images through SettingsSave, through the settings-file library reading the plugged
 * unit, and through legacySettingsFile for platform 8. Each test plugs a device, runs
 * program->Main(), then send() types the name and clicks. It checks the prompts collected by
 * messages() and reads the emulator's memory back. The cut-off tests first run one whole sending
 * to count the unit's answers, then unplug the unit at that answer.
 */
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AppTestSupport.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "setstore/ISetFile.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmMsg.h"

using namespace ventora;

namespace {

// The name becomes the test-instance name; part and variant are the identity the helpers write
// into the images and the device must match.
const AppDevice kMonitor{"p61", 0xD6, 512, 1};
const AppDevice kController{"p6", 0xD8, 512, 1};
const AppDevice kCentralUnit{"p9", 0x9A, 8192, 1};

// Sets an EEPROM image cell and marks it valid in the same step.
void setEE(int address, float value) {
    EEImage[static_cast<size_t>(address)] = value;
    EEValid[static_cast<size_t>(address)] = true;
}

class SendFileTest : public AppTest {
protected:
    QString path(const char* name) const {
        return QDir(programFolder()).filePath(QString::fromLatin1(name));
    }
    // A platform-61 settings file that sets EEPROM 300..303 (and only them)
    // for a device of that identity.
    QString olderDeviceFile(const AppDevice& d) {
        // Cleared before building so nothing from earlier leaks into the file, and again after
        // saving so the program must take every value from the file itself.
        ClearImages(30);
        RAMImage[65] = d.part;
        RAMValid[65] = true;
        // Every other cell is 0xFF; the test later expects device cell 304 still at 0xFF, so only
        // the masked cells may reach the unit.
        for (int a = 0; a < 512; ++a) setEE(a, 0xFF);
        // The part byte goes to EEPROM 164 as well as RAM 65, and the variant to EEPROM 173.
        setEE(164, d.part);
        setEE(173, d.variant);
        setEE(165, 1);
        setEE(90, 0);
        for (int a = 300; a < 304; ++a) {
            // Cells 300..303 get 10..13 (300 - 290 = 10), the values
            // TheDeviceEndsHoldingTheFilesValues expects.
            setEE(a, a - 290);
            BlockMask[static_cast<size_t>(a)] = 255;
        }
        QString file = path("unit.set");
        uint8_t eeprom = 10;
        uint8_t masks = 15;
        // The same file is saved twice, the second time with the last argument true, as the
        // platform-5 test also does.
        EXPECT_TRUE(SettingsSave(eeprom, file, 1, false));
        EXPECT_TRUE(SettingsSave(masks, file, 1, true));
        ClearImages(30);
        return file;
    }
    // A central-unit settings file saved through the settings-file library
    // from the device itself, with EEPROM 100..103 marked.
    QString centralUnitFile(bool modbus = false) {
        memlink::ISensMem sensor;
        // Opens port 1, on which the fixture's plugged device answers; the protocol is switched
        // before the image is read.
        sensor.Connect(1, -1, 0, 0);
        if (modbus) sensor.setProtokoll(memlink::voMB);
        auto image = sensor.AdressLevel();
        image->Part(true);
        // As a window saves it, with the whole EEPROM in the image.
        const std::vector<std::uint8_t> eeprom = device->eeprom(0, 8192);
        for (int a = 0; a < 8192; ++a)
            image->setValue(a, 1, memlink::voEEPROM, false, 0, memlink::voLSByteAtHighAdress,
                            eeprom[static_cast<size_t>(a)]);
        // Cells 100..103 get 40..43 (100 - 60 = 40) and full masks; only these four are marked.
        for (int a = 100; a < 104; ++a) {
            image->setValue(a, 1, memlink::voEEPROM, false, 0, memlink::voLSByteAtHighAdress,
                            a - 60);
            image->setMask(a, memlink::voEEPROM, 255);
        }
        setstore::ISetFile file;
        file.setSensor(&sensor);
        file.setFileName(path("central.set"));
        file.SaveFile(setstore::voSaveWithMask);
        // The port is closed and the library reset, so its state does not carry over into the
        // program run that follows.
        sensor.ClosePort(1);
        memlink::resetLibraryState();
        return file.FileName();
    }
    void send(const QString& file) {
        dialog().txbFileName()->setText(file);
        // The checks right after this call assume the click has run the whole sending.
        QTest::mouseClick(dialog().cmdSendFile(), Qt::LeftButton);
    }
};

TEST_F(SendFileTest, AnEmptyBoxAsksForAName) {
    program->Main();
    // A name of spaces only counts as empty, and the dialog stays open.
    send(QStringLiteral("   "));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter file name in the textbox.")});
    EXPECT_TRUE(dialog().isVisible());
}

TEST_F(SendFileTest, ANetworkSendingNeedsAnIdToo) {
    program->Main();
    QTest::mouseClick(dialog().optStartMode(1), Qt::LeftButton);
    // Network mode with an empty ID must be refused before any file is read.
    dialog().txbID()->clear();
    send(path("any.set"));
    EXPECT_EQ(messages(), QStringList{dialog().busIdText()});
}

TEST_F(SendFileTest, APlatform5SensorTakesTheFileIntoItsRam) {
    const AppDevice sensor{"p5", 0xE8, 512, 1};
    ClearImages(30);
    RAMImage[65] = sensor.part;
    RAMValid[65] = true;
    RAMImage[226] = sensor.variant;
    RAMValid[226] = true;
    // RAM cells 59..62 hold 20..23 (59 - 39 = 20), with part in RAM 65 and variant in RAM 226.
    for (int cell = 59; cell < 63; ++cell) {
        RAMImage[static_cast<size_t>(cell)] = static_cast<float>(cell - 39);
        RAMValid[static_cast<size_t>(cell)] = true;
        BlockMask[static_cast<size_t>(cell)] = 255;
    }
    QString file = path("p5.set");
    uint8_t ram = 1;
    uint8_t masks = 15;
    ASSERT_TRUE(SettingsSave(ram, file, 1, false));
    ASSERT_TRUE(SettingsSave(masks, file, 1, true));
    ClearImages(30);
    emu::DeviceEmulator& d = plug(sensor);
    program->Main();
    send(file);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.ram(59, 4), (std::vector<std::uint8_t>{20, 21, 22, 23}));
}

class OlderDeviceSendTest : public SendFileTest, public ::testing::WithParamInterface<AppDevice> {};

TEST_P(OlderDeviceSendTest, TheDeviceEndsHoldingTheFilesValues) {
    const QString file = olderDeviceFile(GetParam());
    emu::DeviceEmulator& d = plug(GetParam());
    program->Main();
    // Typed by hand, not chosen through "...".
    send(file);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.eeprom(300, 4), (std::vector<std::uint8_t>{10, 11, 12, 13}));
    // The cell just past the file's range keeps its 0xFF.
    EXPECT_EQ(d.eeprom(304), 0xFF);
    // The unit ends locked again, and no wait window is left behind.
    EXPECT_TRUE(d.eepromLocked());
    EXPECT_EQ(frmMsg::instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Devices, OlderDeviceSendTest, ::testing::Values(kMonitor, kController),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendFileTest, ASecondSendingIdentifiesItsOwnDevice) {
    const QString file = olderDeviceFile(kMonitor);
    plug(kMonitor);
    program->Main();
    send(file);
    ASSERT_TRUE(messages().isEmpty());
    // Another device on the same port: the file does not fit it.
    emu::DeviceEmulator& other = plug(kController);
    send(file);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This setfile can't be used on this sensor")});
    EXPECT_EQ(other.eeprom(300), 0xFF);
}

TEST_F(SendFileTest, APlatform7DeviceHasNoFileSending) {
    const QString file = olderDeviceFile(kMonitor);
    // Part 0xB8, the same byte the platform-7 sensor carries in RAM 65.
    plug(AppDevice{"p7", 0xB8, 1024, 1});
    program->Main();
    send(file);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral(
                  "This unit (platform 7) takes no settings file: its settings live in the unit "
                  "alone. Start its window with \"Start Tuvo\", set them there and send them "
                  "with Sensor > Send to sensor.")});
}

TEST_F(SendFileTest, ACentralUnitEndsHoldingTheFilesValues) {
    emu::DeviceEmulator& d = plug(kCentralUnit);
    const QString file = centralUnitFile();
    // Zeroed after the file copied the EEPROM, so 40..43 can only come from the file.
    d.setEeprom(100, {0, 0, 0, 0});
    program->Main();
    send(file);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.eeprom(100, 4), (std::vector<std::uint8_t>{40, 41, 42, 43}));
}

TEST_F(SendFileTest, APlatform8UnitTakesTheFileThroughTheOlderLibraries) {
    emu::DeviceEmulator& d = plug(AppDevice{"p8", 0xA8, 8192, 1});
    // The file sets cells 100..103 to 50..53 over the unit's own EEPROM contents.
    const QString file =
        legacySettingsFile(path("p8.set"), d.eeprom(0, 8192), 100, {50, 51, 52, 53});
    d.setEeprom(100, {0, 0, 0, 0});
    program->Main();
    send(file);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.eeprom(100, 4), (std::vector<std::uint8_t>{50, 51, 52, 53}));
}

TEST_F(SendFileTest, CancelReachesTheLibraryTransfers) {
    emu::DeviceEmulator& d = plug(kCentralUnit);
    const QString file = centralUnitFile();
    d.setEeprom(100, {0, 0, 0, 0});
    program->Main();
    // The technician clicks Cancel as soon as the wait window shows.
    QTimer canceller;
    // Every millisecond the timer clicks the wait window's Command1 while it is visible; it can
    // fire only while the sending processes events.
    QObject::connect(&canceller, &QTimer::timeout, [] {
        if (frmMsg* wait = frmMsg::instance(); wait && wait->isVisible())
            QTest::mouseClick(wait->Command1(), Qt::LeftButton);
    });
    canceller.start(1);
    send(file);
    canceller.stop();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // No cell is written, no message is shown and the flag is cleared when the sending ends.
    EXPECT_EQ(d.eeprom(100, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(CancelFlag);
}

// A central unit that goes away once it has taken the unlock and the first
// write of a sending, and later answers again.
struct CutOffCase {
    const char* name;
    AppDevice unit;
    bool modbus;
    // Chooses legacySettingsFile instead of the settings-file library for building the file.
    bool olderLibraries;  // platform 8
};

class CentralUnitCutOffTest : public SendFileTest,
                              public ::testing::WithParamInterface<CutOffCase> {
protected:
    emu::DeviceEmulator& plugUnit() {
        emu::DeviceProfile profile = profileOf(GetParam().unit);
        if (GetParam().modbus) profile.protocol = emu::Protocol::Modbus;
        // The identity is set up after plugging, on the emulator that plug returns.
        emu::DeviceEmulator& d = plug(profile);
        setUpIdentity(d, GetParam().unit);
        return d;
    }
    QString unitFile(emu::DeviceEmulator& d) {
        if (!GetParam().olderLibraries) return centralUnitFile(GetParam().modbus);
        if (!GetParam().modbus)
            return legacySettingsFile(path("p8.set"), d.eeprom(0, 8192), 100, {40, 41, 42, 43});
        // The older build's file helper speaks only the own protocol: a twin
        // of the unit that does gives the file.
        emu::DeviceEmulator twin(profileOf(GetParam().unit));
        // The twin keeps its profile's own protocol and copies the unit's EEPROM; VENTORA_COM1
        // points the helper at the twin, then back at the real unit.
        twin.setEeprom(0, d.eeprom(0, 8192));
        qputenv("VENTORA_COM1", QByteArray::fromStdString(twin.devicePath()));
        const QString file =
            legacySettingsFile(path("p8.set"), d.eeprom(0, 8192), 100, {40, 41, 42, 43});
        qputenv("VENTORA_COM1", QByteArray::fromStdString(d.devicePath()));
        return file;
    }
    std::vector<std::string> requests() const {
        std::vector<std::string> notes;
        for (const emu::FrameLogEntry& e : device->frameLog().entries())
            if (e.direction == emu::Direction::Received && e.note != "select")
                notes.push_back(e.note);
        return notes;
    }
    // The unit's answers in a whole sending, up to and with its answer to
    // the first EEPROM write.
    int answersUpToTheFirstWrite() const {
        // Counts Sent frames; once a Received frame whose note starts with "write EEPROM" has been
        // seen, the next Sent frame is its answer and the count up to it is returned. For example,
        // four answers before the write plus its answer give 5. Without any write it returns 0.
        int answers = 0;
        bool written = false;
        for (const emu::FrameLogEntry& e : device->frameLog().entries()) {
            if (e.direction == emu::Direction::Received && e.note.rfind("write EEPROM", 0) == 0)
                written = true;
            if (e.direction == emu::Direction::Sent) {
                ++answers;
                if (written) return answers;
            }
        }
        return 0;
    }
};

TEST_P(CentralUnitCutOffTest, TheMessageSaysTheUnitIsLeftUnlockedAndWhoLocksIt) {
    emu::DeviceEmulator& d = plugUnit();
    const QString file = unitFile(d);
    d.setEeprom(100, {0, 0, 0, 0});
    program->Main();
    // With Modbus the dialog must also be set to it, or the program would not reach the unit.
    if (GetParam().modbus) dialog().optComProt(1)->click();
    // A whole sending first, to count the answers it takes.
    d.frameLog().clear();
    send(file);
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    const int answers = answersUpToTheFirstWrite();
    ASSERT_GT(answers, 0) << d.frameLog().dump();

    d.setEeprom(100, {0, 0, 0, 0});
    d.frameLog().clear();
    // The answer counted above (the one to the first write) is lost, so the unit has taken the
    // unlock and that one write.
    d.unplugDuringAnswer(answers);
    send(file);
    ASSERT_FALSE(d.isPlugged());
    ASSERT_FALSE(d.eepromLocked()) << d.frameLog().dump();
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
    const QString message = messages().front();
    const QString lockSentence =
        LeftUnlockedText(UnlockedUnits::State::Unlocked, LockedBy::NextWindow);
    // The lock sentence closes the message after a blank line and is not its opening, so other
    // text comes first.
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\n\r\n") + lockSentence))
        << message.toStdString();
    EXPECT_FALSE(message.startsWith(lockSentence)) << message.toStdString();

    // The record names the unit by its serial number, read before the file
    // went out, for the first window opened on it to lock it
    // (UnlockSweepTest runs the program's windows).
    const std::vector<UnlockedUnits::Record> records = UnlockedUnits::all();
    // Exactly one record, named by the serial number.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].named());
}

INSTANTIATE_TEST_SUITE_P(
    Units, CentralUnitCutOffTest,
    ::testing::Values(CutOffCase{"p9", kCentralUnit, false, false},
                      CutOffCase{"p9Modbus", kCentralUnit, true, false},
                      CutOffCase{"p8Modbus", AppDevice{"p8", 0xA8, 8192, 1}, true, true},
                      CutOffCase{"p8", AppDevice{"p8", 0xA8, 8192, 1}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
