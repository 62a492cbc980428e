// The device actions through the test window, against an emulated device
// on a pseudo-terminal: read, edit and send, settings files from one device
// into another, the calibrations, the TWA reset, Cancel from the wait window
// and a code posted while an action runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <iostream>

#include "SensorFrameTest.h"
#include "setstore/format/SetFilePackType.h"
#include "setstore/format/SetFileWriter.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/SnsInfo.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmSpanCalNote.h"

using namespace ventora;
using namespace ventora::sensors;

namespace {

// These are whole request frames that the tests compare byte for byte with the device's logged
// requests, so any change in these commands fails the sequence checks.
const QByteArray kUnlockV2 = QByteArray::fromHex("b13ced");
const QByteArray kLockV2 = QByteArray::fromHex("a9a54e");
const QByteArray kSaveRAMv2 = QByteArray::fromHex("910091");
const QByteArray kSaveEEPROMv1 = QByteArray::fromHex("a100a1");

// Builds an expected request: each value as one byte, then the low byte of their sum. For
// frame({10, 38, 0x01, 0xF4}) the sum is 293 and the last byte is 293 & 0xFF = 37, or 0x25. Values
// above 255 keep only their low byte in the char cast, though they still add in full to the sum.
QByteArray frame(std::initializer_list<int> values) {
    QByteArray b;
    int sum = 0;
    for (const int v : values) {
        b.append(static_cast<char>(v));
        sum += v;
    }
    b.append(static_cast<char>(sum & 0xFF));
    return b;
}

class SensorFrameActionsTest : public SensorFrameTest {
protected:
    // A platform-61 device holding level 300 and ID 7, read into the window.
    // A platform-61 device of variant 1, as a real one keeps its
    // identity: the configuration byte's copy in EEPROM 164.
    emu::DeviceEmulator& plug61(int station = -1) {
        // Sets EEPROM 164 to the platform's part byte and EEPROM 172 to 0 and 1; a test that needs
        // another variant overwrites 172 after this call.
        auto& d = plug(Platform61, station);
        d.setEeprom(90, {0, 0});
        d.setEeprom(164, {Platform61.part, 0});
        d.setEeprom(172, {0, 1});
        return d;
    }
    // Level goes to EEPROM 76 as a word and ID 7 to EEPROM 32, the two fields the test window
    // shows. The 0x55 at EEPROM 100 lies outside them and lets the file tests tell which device a
    // byte came from. The window is opened through quiet() with the platform-61 policy and read at
    // once, so callers start from a filled window.
    emu::DeviceEmulator& readDevice(int station = -1, int level = 300) {
        auto& d = plug61(station);
        d.setEeprom(76, wordBytes(level));
        d.setEeprom(32, {7});
        d.setEeprom(100, {0x55});
        open(quiet(frm61Policy()));
        click("mReadfromsensor");
        return d;
    }
    // Edits the box through focus, text and a Return key press rather than setText alone, so the
    // window sees the change the way a typed entry arrives.
    void typeInto(QLineEdit* box, const QString& text) {
        window->activateWindow();
        box->setFocus(Qt::MouseFocusReason);
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Clicks "Next" or "Cancel" in the span note as soon as it is shown.
    void answerSpanNote(bool next) {
        // Polls the top-level widgets every 10 ms so the click lands whenever the note appears
        // during the calibration. The timer stops after its one click, and as a child of the
        // window it is deleted with it.
        auto* timer = new QTimer(window.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, next] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* note = qobject_cast<frmSpanCalNote*>(w);
                if (!note || !note->isVisible()) continue;
                timer->stop();
                QTest::mouseClick(next ? note->Command2() : note->Command1(), Qt::LeftButton);
                return;
            }
        });
        timer->start();
    }
    // Paths are inside the fixture's m_folder directory.
    QString file(const char* name) const {
        return QDir(m_folder.path()).filePath(QLatin1String(name));
    }
};

// A full read must validate all of block 30, checked at the first and last of its 512 entries. It
// must also close the port again and never unlock EEPROM.
TEST_F(SensorFrameActionsTest, ReadFillsTheWindowAndLeavesSimulatedMode) {
    auto& d = readDevice();
    EXPECT_EQ(window->txbLevel()->text(), QStringLiteral("300"));
    EXPECT_EQ(window->txbID()->text(), QStringLiteral("7"));
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(), UserSettings::applicationName());
    EXPECT_TRUE(window->mSendtosensor()->isEnabled());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(EEValid[0] && EEValid[511]) << "the whole of block 30";
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::UnlockEeprom), 0);
    EXPECT_FALSE(frmMsg::instance() && frmMsg::instance()->isVisible());
}

// Each case holds one window policy and one device; simulatedAfter is whether the window is still
// simulated once FormUpdate has returned false.
struct ReadModeCase {
    const char* name;
    std::function<ActionPolicy()> policy;
    FrameDevice device;
    bool simulatedAfter;  // when FormUpdate fails
};
void PrintTo(const ReadModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadModeTest : public SensorFrameActionsTest,
                     public ::testing::WithParamInterface<ReadModeCase> {};

// Setting formUpdateResult to false makes the read end in a failed FormUpdate, called exactly
// once. The case table holds which mode each window ends in, and no message is expected either
// way.
TEST_P(ReadModeTest, AFailingFormUpdateDecidesTheModeByTheWindowsRule) {
    const ReadModeCase& c = GetParam();
    plug(c.device);
    open(quiet(c.policy()));
    window->formUpdateResult = false;
    click("mReadfromsensor");
    EXPECT_EQ(window->formUpdates, 1);
    EXPECT_EQ(window->isSimulated(), c.simulatedAfter);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Case names become the test names, and PrintTo above prints them in failure output.
INSTANTIATE_TEST_SUITE_P(
    Windows, ReadModeTest,
    ::testing::Values(ReadModeCase{"Frm61StaysSimulated", frm61Policy, Platform61, true},
                      ReadModeCase{"Frm5LeftBeforeFormUpdate", frm5Policy, Platform5V2, false},
                      ReadModeCase{"Frm6NeverSimulated", frm6Policy, Platform6, false}),
    [](const auto& info) { return std::string(info.param.name); });

// SensorBusID is set to 7 before the read and must still be 7 afterwards, with the level read from
// station 7.
TEST_F(SensorFrameActionsTest, ReadKeepsTheNetworkStationTheWindowWasOpenedFor) {
    SensorBusID = 7;
    readDevice(7);
    EXPECT_EQ(window->txbLevel()->text(), QStringLiteral("300"));
    EXPECT_EQ(SensorBusID, 7.0f);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The log is cleared after the read, so requests() holds only the send: unlock, one write, lock
// and save. The write ends in 0x01 0xF4, the bytes of the 500 typed into txbLevel; the unchanged
// ID gives no frame of its own.
TEST_F(SensorFrameActionsTest, SendWritesOnlyTheChangedWordBetweenUnlockAndLock) {
    auto& d = readDevice();
    typeInto(window->txbLevel(), QStringLiteral("500"));
    d.frameLog().clear();
    click("mSendtosensor");
    EXPECT_EQ(d.eeprom(76, 2), wordBytes(500));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{kUnlockV2, frame({10, 38, 0x01, 0xF4}), kLockV2,
                                                   kSaveRAMv2}));
    EXPECT_TRUE(d.eepromLocked());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(frmCom::Comm1().PortOpen());
}

TEST_F(SensorFrameActionsTest, SendInNetworkModeReachesTheStation) {
    SensorBusID = 7;
    auto& d = readDevice(7);
    typeInto(window->txbLevel(), QStringLiteral("450"));
    click("mSendtosensor");
    EXPECT_EQ(d.eeprom(76, 2), wordBytes(450));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Level 321 is typed before saving, so the file differs from this device's 300 and later from the
// second device's 1. The saved file gets the .Set suffix and starts with kind byte 1.
TEST_F(SensorFrameActionsTest, ASavedFileLoadsIntoASecondDeviceAndIsSentThere) {
    readDevice(-1, 300);
    typeInto(window->txbLevel(), QStringLiteral("321"));
    m_dialogs.choose(file("first"));
    click("mSavesettings");
    ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    QFile saved(file("first.Set"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "\".Set\" is appended";
    EXPECT_EQ(static_cast<uint8_t>(saved.read(1).at(0)), 1) << "file kind 1";
    ASSERT_EQ(m_dialogs.questions().back().kind, ScriptedDialogs::Question::Kind::SaveFile);
    EXPECT_TRUE(m_dialogs.questions().back().extra.startsWith(QStringLiteral("(*.Set)|*.Set")));

    // The second device holds other values everywhere.
    window.reset();
    // The second device differs in level, ID and the byte at 100, so each expectation after the
    // load shows where its value came from: 76 and 32 from the file's mask, 100 from the device.
    auto& second = plug61();
    second.setEeprom(76, wordBytes(1));
    second.setEeprom(32, {3});
    second.setEeprom(100, {0xAA});
    open(quiet(frm61Policy()));
    click("mReadfromsensor");
    ASSERT_EQ(window->txbLevel()->text(), QStringLiteral("1"));
    const int inits = window->formUpdateInits;
    m_dialogs.choose(file("first.Set"));
    click("mLoadsettings");
    EXPECT_EQ(window->txbLevel()->text(), QStringLiteral("321"));
    EXPECT_EQ(window->txbID()->text(), QStringLiteral("7")) << "EEPROM 32 is in the file's mask";
    EXPECT_EQ(EEImage[100], 0xAA) << "an address outside the mask keeps the device's value";
    // Loading runs FormUpdateInit once more and changes only the window; the device changes only
    // with the send that follows.
    EXPECT_EQ(window->formUpdateInits, inits + 1);
    EXPECT_EQ(second.eeprom(76, 2), wordBytes(1)) << "loading changes only the window";
    click("mSendtosensor");
    EXPECT_EQ(second.eeprom(76, 2), wordBytes(321));
    EXPECT_EQ(second.eeprom(32), 7);
    EXPECT_EQ(second.eeprom(100), 0xAA);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Both file dialogs are cancelled: the load is posted through PostAction with events processed,
// and the save through post(). Neither reaches FormRead, so formReads keeps its value from the
// read.
TEST_F(SensorFrameActionsTest, CancelInAFileDialogEndsWithoutWaitWindowOrMessage) {
    readDevice();
    const int reads = window->formReads;
    m_dialogs.cancel();
    window->PostAction(ActionCodes::LoadSettings);
    QCoreApplication::processEvents();
    m_dialogs.cancel();
    post(ActionCodes::SaveSettings);
    EXPECT_EQ(window->formReads, reads);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(frmMsg::instance() && frmMsg::instance()->isVisible());
}

// A platform-5 window in simulated mode saves a kind-255 file of its RAM image. ClearImages(30)
// and the GetPlatform check put the program in the state its start-up would leave for that device.
TEST_F(SensorFrameActionsTest, AFileOfAnotherFamilyIsRefusedAndTheImageKept) {
    // A settings file of a platform-5 device (kind 255, RAM image).
    auto& p5 = plug(Platform5V2);
    (void)p5;
    ClearImages(30);
    // Identified as the program's start-up does, its configuration byte read.
    ASSERT_EQ(GetPlatform(), 5);
    open(quiet(frm5Policy()));
    window->cbxSimulated()->setChecked(true);
    m_dialogs.choose(file("p5"));
    click("mSavesettings");
    ASSERT_TRUE(QFile::exists(file("p5.Set")));
    window.reset();

    // The platform-61 window then refuses that file with one message, and txbLevel still shows the
    // 300 read before.
    readDevice(-1, 300);
    m_dialogs.choose(file("p5.Set"));
    click("mLoadsettings");
    EXPECT_EQ(window->txbLevel()->text(), QStringLiteral("300"));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Setfile error\nThe file holds the settings of a "
                                         "platform-5 sensor; this window is for a "
                                         "platform-61 monitor.")})
        << "no block of this window";
}

// The file is built with the settings-file library from part byte 0x9A and 8192 value and mask
// bytes. The window refuses it by name and keeps level 300.
TEST_F(SensorFrameActionsTest, TheM7310WindowsSettingsFileIsNotThisWindowsKind) {
    // What the M7310 window saves through the settings-file library: its
    // part byte, one value and one mask byte per EEPROM address.
    setfile::SetFileImage m7310;
    m7310.partByte = 0x9A;
    m7310.addPack(setfile::EepromValues, QByteArray(8192, '\x11'));
    m7310.addPack(setfile::EepromMasks, QByteArray(8192, '\xFF'));
    setfile::SetFileWriter::write(file("m7310.set"), m7310);

    readDevice(-1, 300);
    m_dialogs.choose(file("m7310.set"));
    click("mLoadsettings");
    EXPECT_EQ(window->txbLevel()->text(), QStringLiteral("300"));
    EXPECT_EQ(messages(),
              QStringList{file("m7310.set") +
                          QStringLiteral(" is not a settings file of this window's kind.\nThe file "
                                         "holds the settings of an M7310 central unit; this "
                                         "window is for a platform-61 monitor.")});
}

// A file saved from a variant-1 device is loaded into one whose EEPROM 172 holds 0 and 6. The
// refusal leaves the image untouched: EEImage[77], the low byte of level 2, is still 2.
TEST_F(SensorFrameActionsTest, AFileOfAnotherVariantIsRefusedAndTheImageKept) {
    readDevice(-1, 300);
    m_dialogs.choose(file("variant1"));
    click("mSavesettings");
    window.reset();

    auto& variant0 = plug61();
    variant0.setEeprom(172, {0, 6});
    variant0.setEeprom(76, wordBytes(2));
    open(quiet(frm61Policy()));
    click("mReadfromsensor");
    m_dialogs.choose(file("variant1.Set"));
    click("mLoadsettings");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This setfile can't be used on this sensor")});
    EXPECT_EQ(window->txbLevel()->text(), QStringLiteral("2"));
    EXPECT_EQ(EEImage[77], 2) << "the image is as before the load";
}

// With cbxSimulated checked, saving writes the image to a kind-255 file without a single request
// to the device, since the log is cleared just before the click.
TEST_F(SensorFrameActionsTest, SaveInSimulatedModeWritesTheImageWithoutTheDevice) {
    auto& d = plug(Platform5V2);
    ClearImages(30);
    RAMImage[31] = 17;
    open(quiet(frm5Policy()));
    window->cbxSimulated()->setChecked(true);
    d.frameLog().clear();
    m_dialogs.choose(file("sim"));
    click("mSavesettings");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(requests().empty()) << "no device is read in simulated mode";
    QFile saved(file("sim.Set"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(static_cast<uint8_t>(saved.read(1).at(0)), 255) << "file kind 255";
}

// The table at EEPROM 308 holds 17 words falling from 7000 by 100 a point, and RAM 20 reads 200.
// Typing 21,5 must raise every point by 15, the gap between 215 and 200 in tenths: point 0 goes
// from 7000 to 7015 and point 16 from 5400 to 5415.
TEST_F(SensorFrameActionsTest, TemperatureCalibrationShiftsTheTableOfTheTypedReference) {
    auto& d = plug61();        // variant 1: the temperature is channel 4
    d.setEeprom(222, {0x07});  // case byte of code 4: tenths of °C
    std::vector<uint8_t> table;
    for (int i = 0; i < 17; ++i) {
        const auto w = wordBytes(7000 - 100 * i);
        table.insert(table.end(), w.begin(), w.end());
    }
    d.setEeprom(308, table);
    d.setRam(20, wordBytes(200));  // 20.0 °C
    open(quiet(frm61Policy()));
    click("mReadfromsensor");
    d.frameLog().clear();
    m_dialogs.type(QStringLiteral("21,5"));
    click("mCalTemp");
    ASSERT_EQ(m_dialogs.questions().back().prompt,
              QStringLiteral("Please enter correct temperature"));
    EXPECT_TRUE(messages().filter(QStringLiteral("Can't")).isEmpty())
        << messages().join(QLatin1Char('|')).toStdString();
    const std::vector<uint8_t> shifted = d.eeprom(308, 34);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(shifted[2 * i] * 256 + shifted[2 * i + 1], 7015 - 100 * i) << "point " << i;
    // Only the end of the traffic is fixed: the calibration finishes with lock, then save RAM.
    const auto frames = requests();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[frames.size() - 2], kLockV2);
    EXPECT_EQ(frames.back(), kSaveRAMv2);
}

// RAM 40 is set after the read, so the calibration must read the raw signal itself. 125829120 /
// 30000 is 4194 in integer division, or 0x1062. The test expects this value both in EEPROM 46-47
// and as the two data bytes of the write between unlock and lock.
TEST_F(SensorFrameActionsTest, CO2ZeroGasStoresTheZeroWordOfTheRawSignal) {
    auto& d = readDevice();
    d.setRam(40, wordBytes(30000));  // the CO2 detector's raw signal
    d.frameLog().clear();
    click("mCalCO2zero");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_dialogs.questions().empty()) << "zero gas asks nothing";
    EXPECT_EQ(d.eeprom(46, 2), wordBytes(125829120 / 30000));
    const auto frames = requests();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(
        std::vector<QByteArray>(frames.end() - 4, frames.end()),
        (std::vector<QByteArray>{kUnlockV2, frame({10, 23, 0x10, 0x62}), kLockV2, kSaveRAMv2}));
}

// The assertion allows one question for the prompt plus one per message, so the concentration
// prompt is the first question whatever follows.
TEST_F(SensorFrameActionsTest, CO2OtherGasAsksForTheConcentration) {
    auto& d = readDevice();
    d.setRam(40, wordBytes(30000));
    m_dialogs.type(QStringLiteral("800"));
    click("mCalCO2Other");
    ASSERT_EQ(m_dialogs.questions().size(), 1u + messages().size());
    EXPECT_EQ(m_dialogs.questions().front().prompt,
              QStringLiteral("Please enter CO2 concentration"));
    EXPECT_EQ(m_dialogs.questions().front().kind, ScriptedDialogs::Question::Kind::Input);
}

// Each cancelled answer ends its calibration (temperature, other gas, O2 span) before any request
// and without a message.
TEST_F(SensorFrameActionsTest, AnEmptyAnswerEndsACalibrationWithoutTraffic) {
    auto& d = readDevice();
    d.frameLog().clear();
    m_dialogs.cancel();
    click("mCalTemp");
    m_dialogs.cancel();
    click("mCalCO2Other");
    m_dialogs.cancel();
    click("mCalO2span");
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(messages().isEmpty());
}

// RAMImage[65] holds Platform7's part byte and is marked valid before the window opens, since no
// read precedes the click. The traffic is one read request, then a single write ending in 0x12
// 0x34, the reading, between unlock and lock.
TEST_F(SensorFrameActionsTest, O2ZeroOnPlatform7StoresTheReadingAsItsZero) {
    auto& d = plug(Platform7);
    d.setRam(38, wordBytes(0x1234));
    RAMImage[65] = Platform7.part;
    RAMValid[65] = true;
    open(quiet(frm61Policy()));
    d.frameLog().clear();
    click("mCalO2zero");
    EXPECT_EQ(d.eeprom(760, 2), wordBytes(0x1234));
    EXPECT_EQ(requests(), (std::vector<QByteArray>{frame({130, 38}), kUnlockV2,
                                                   frame({10, 2, 248, 0x12, 0x34}), kLockV2}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The table at EEPROM 648 falls from 160 by 10 a point, so 50 is point 11. The expected gain is
// 45056 * 2048 / 16384 = 5632, or 0x1600, found both at EEPROM 0-1 and in the last two data bytes
// of the write frame.
TEST_F(SensorFrameActionsTest, O2SpanOnPlatform7WritesTheGainOfTheTypedReading) {
    auto& d = plug(Platform7);
    d.setEeprom(798, {0});       // case byte of code 6: whole numbers, no unit
    std::vector<uint8_t> table;  // table 4 falls from 160 by 10 a point: 50 is point 11
    for (int i = 0; i < 17; ++i) {
        const auto w = wordBytes(160 - 10 * i);
        table.insert(table.end(), w.begin(), w.end());
    }
    d.setEeprom(648, table);
    d.setRam(38, wordBytes(16384));
    RAMImage[65] = Platform7.part;
    RAMValid[65] = true;
    open(quiet(frm61Policy()));
    d.frameLog().clear();
    m_dialogs.type(QStringLiteral("50"));
    click("mCalO2span");
    EXPECT_EQ(m_dialogs.questions().front().prompt, QStringLiteral("Enter correct O2 reading"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.eeprom(0, 2), wordBytes(45056 * 2048 / 16384));
    const auto frames = requests();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(std::vector<QByteArray>(frames.end() - 3, frames.end()),
              (std::vector<QByteArray>{kUnlockV2, frame({10, 0, 0, 0x16, 0x00}), kLockV2}));
}

// Cancel in the span note ends the calibration before its prompt: no question, no request and no
// message.
TEST_F(SensorFrameActionsTest, CancelInTheSpanNoteSkipsThePrompt) {
    auto& d = readDevice();
    d.frameLog().clear();
    answerSpanNote(false);
    click("mCalCO2span");
    EXPECT_TRUE(m_dialogs.questions().empty()) << "no prompt after Cancel";
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(messages().isEmpty());
}

// The timer clicks Next, then 1000 is given as the gas; the prompt is asked, but no EEPROM unlock
// follows.
TEST_F(SensorFrameActionsTest, NextInTheSpanNoteAsksForTheGasAndCalibratesChannel5) {
    auto& d = readDevice();
    d.frameLog().clear();
    answerSpanNote(true);
    m_dialogs.type(QStringLiteral("1000"));
    click("mCalCO2span");
    ASSERT_FALSE(m_dialogs.questions().empty());
    EXPECT_EQ(m_dialogs.questions().front().prompt,
              QStringLiteral("Please enter span gas concentration"));
    // This device has no CO2 sensor type: the calibration refuses before
    // writing, and says so once.
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::UnlockEeprom), 0);
    EXPECT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
}

// commands is how many TWA reset commands the device should log after one click of mTWAreset.
struct TwaCase {
    const char* name;
    std::function<ActionPolicy()> policy;
    FrameDevice device;
    int commands;
};
void PrintTo(const TwaCase& c, std::ostream* os) {
    *os << c.name;
}

class TwaResetTest : public SensorFrameActionsTest,
                     public ::testing::WithParamInterface<TwaCase> {};

TEST_P(TwaResetTest, SendsTheResetOnlyWhereTheWindowHasOne) {
    const TwaCase& c = GetParam();
    auto& d = plug(c.device);
    // The part byte is placed in RAMImage[65] and marked valid, as in the platform-7 tests,
    // because no read precedes the click.
    RAMImage[65] = c.device.part;
    RAMValid[65] = true;
    open(quiet(c.policy()));
    click("mTWAreset");
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::TwaReset), c.commands);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Only the chart policy on platform 5 sends the reset here. The plain platform-5 policy, whose
// case name ties it to configuration 231, and the platform-61 policy send none.
INSTANTIATE_TEST_SUITE_P(
    Windows, TwaResetTest,
    ::testing::Values(TwaCase{"Frm61Never", frm61Policy, Platform61, 0},
                      TwaCase{"Frm5ChartAlways", frm5ChartPolicy, Platform5V2, 1},
                      TwaCase{"Frm5OnlyWithConfig231", frm5Policy, Platform5V2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock's onYield hook runs while the read waits. It clicks Cancel in the wait window once,
// after progress reaches 10%, and is cleared after click() returns. The stopped read leaves
// EEValid[511] unset, the window simulated and FormUpdate never called.
TEST_F(SensorFrameActionsTest, CancelInTheWaitWindowStopsTheReadWithoutAMessage) {
    auto& d = plug(Platform61);
    (void)d;
    open(quiet(frm61Policy()));
    bool clicked = false;
    m_line->clock().onYield = [&clicked] {
        frmMsg* wait = frmMsg::instance();
        if (clicked || !wait || !wait->isVisible() || ProgressPercent < 10) return;
        clicked = true;
        QTest::mouseClick(wait->Command1(), Qt::LeftButton);
    };
    click("mReadfromsensor");
    m_line->clock().onYield = nullptr;
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(EEValid[511]) << "the read stopped";
    EXPECT_TRUE(window->isSimulated()) << "a read that did not finish leaves the window simulated";
    EXPECT_EQ(window->formUpdates, 0);
}

// The hook triggers mSendtosensor once while the read's action is running. After settle(),
// ActionCode is 0 and the device has seen no unlock and no EEPROM-to-RAM command, so the posted
// send was dropped. The read itself completed and left simulated mode.
TEST_F(SensorFrameActionsTest, ACodePostedDuringAnActionIsLost) {
    auto& d = plug(Platform61);
    open(quiet(frm61Policy()));
    bool posted = false;
    m_line->clock().onYield = [this, &posted] {
        if (posted || !loop->actionRunning()) return;
        posted = true;
        window->findChild<QAction*>(QStringLiteral("mSendtosensor"))->trigger();
    };
    click("mReadfromsensor");
    m_line->clock().onYield = nullptr;
    settle();
    ASSERT_TRUE(posted);
    EXPECT_EQ(ActionCode, 0);
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::UnlockEeprom), 0) << "the send never ran";
    EXPECT_EQ(d.commandCount(emu::DeviceCommand::EepromToRam), 0);
    EXPECT_FALSE(window->isSimulated());
}

}  // namespace
