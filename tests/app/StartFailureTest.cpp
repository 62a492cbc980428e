#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstdio>

#include "AppTestSupport.h"
#include "InProcessDevice.h"
#include "InProcessPort.h"
#include "PtyPair.h"
#include "common/Clock.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/app/PortProblem.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

namespace {

// Failures of the start that need the line's timing run on virtual time, with
// the device in process; the 2-second listen for another master included.
class StartFailureTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Clock::setCurrent(&clock);
        program->listenSeconds = 2.0f;
    }
    void TearDown() override {
        AppTest::TearDown();
        memlink::frmCom().install(1, nullptr);
        Clock::setCurrent(nullptr);
    }
    // The device in process on COM 1 of the program's own protocol.
    InProcessPort& virtualDevice(const AppDevice& d) {
        devices.push_back(std::make_unique<emu::InProcessDevice>(profileOf(d)));
        auto port = std::make_unique<InProcessPort>(clock, &devices.back()->responder());
        InProcessPort& result = *port;
        frmCom::ports().install(1, std::move(port));
        return result;
    }
    emu::InProcessDevice& lastDevice() { return *devices.back(); }
    void expectBackAtStartDialogWith(const QString& text) {
        EXPECT_TRUE(atStartDialog());
        EXPECT_EQ(messages(), QStringList{text});
        EXPECT_TRUE(StatusText.isEmpty());
        EXPECT_FALSE(frmCom::Comm1().PortOpen());
    }

    VirtualClock clock;
    std::vector<std::unique_ptr<emu::InProcessDevice>> devices;
};

TEST_F(StartFailureTest, AnotherMasterOnTheLineIsReported) {
    InProcessPort& port = virtualDevice(AppDevice{"p61", 0xD6, 512, 1});
    port.deliver(QByteArray(1, '\x01'), 1.9);
    program->Main();
    clickStart();
    expectBackAtStartDialogWith(
        QStringLiteral("Central unit must be set to slave mode or be disconnected."));
    EXPECT_GE(clock.monotonicSeconds(), 1.9);
}

TEST_F(StartFailureTest, ASilentDeviceCannotBeRead) {
    InProcessPort& port = virtualDevice(AppDevice{"p61", 0xD6, 512, 1});
    port.setSilent(true);
    program->Main();
    clickStart();
    expectBackAtStartDialogWith(QStringLiteral("Can't read from sensor"));
    // The whole quiet listen ran before the first request.
    EXPECT_GE(clock.monotonicSeconds(), 2.0);
}

// The sensors speak only the own protocol: over Modbus the part byte's read
// reaches a sensor that ignores it, and the start ends as with no device.
TEST_F(StartFailureTest, ASensorDoesNotAnswerOverModbus) {
    virtualDevice(AppDevice{"p61", 0xD7, 512, 0});
    memlink::frmCom().install(1, std::make_unique<InProcessPort>(clock, &lastDevice().responder()));
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Prot"),
                              QStringLiteral("ModBus"));
    program->Main();
    ASSERT_EQ(dialog().protocol(), 1);
    clickStart();
    expectBackAtStartDialogWith(QStringLiteral("Can't read from sensor"));
}

TEST_F(StartFailureTest, ALibraryErrorIsShownWithItsNumber) {
    // The part byte comes over the program's own protocol; the device link
    // then finds nobody on its line.
    virtualDevice(AppDevice{"p9", 0x9A, 8192, 1});
    auto silent = std::make_unique<InProcessPort>(clock);
    memlink::frmCom().install(1, std::move(silent));
    program->Main();
    clickStart();
    EXPECT_TRUE(atStartDialog());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].endsWith(QLatin1String("(error 1000)")))
        << messages()[0].toStdString();
}

TEST_F(StartFailureTest, AWindowThatRefusesReturnsWithItsOwnText) {
    virtualDevice(AppDevice{"p61", 0xD6, 512, 1});
    emu::DeviceState& state = lastDevice().state();
    const std::uint8_t one[] = {1};
    const std::uint8_t zero[] = {0};
    state.writeEeprom(173, one);
    state.writeEeprom(165, one);
    state.writeEeprom(90, zero);
    auto* window = static_cast<TestWindow*>(windows->window(QStringLiteral("frm61")));
    window->initResult = false;
    window->initStatus = QStringLiteral("Window says no");
    program->Main();
    clickStart();
    expectBackAtStartDialogWith(QStringLiteral("Window says no"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StartFailureTest, WithTheDialogSwitchedOffAFailureStillShowsIt) {
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Dont"), QStringLiteral("1"));
    virtualDevice(AppDevice{"p61", 0xD6, 512, 1}).setSilent(true);
    program->Main();
    expectBackAtStartDialogWith(QStringLiteral("Can't read from sensor"));
    EXPECT_FALSE(ended);
}

// A port that cannot be opened: the message box keeps its text and says under
// it what is wrong with the device, the same device the port box's tooltip
// names; standard error and the trace say it too.
class PortFailureTest : public AppTest {
protected:
    // Starts on COM 1 behind `device` and returns what standard error got.
    std::string startOn(const QString& device, bool traced = false) {
        qputenv("VENTORA_COM1", device.toLocal8Bit());
        program->Main();
        if (traced) QTest::mouseClick(dialog().cbxLoggcom(), Qt::LeftButton);
        testing::internal::CaptureStderr();
        clickStart();
        return testing::internal::GetCapturedStderr();
    }
    void expectReported(const QString& reason, const std::string& err) {
        EXPECT_TRUE(atStartDialog());
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("This port is locked by other devise\n") + reason});
        EXPECT_NE(err.find(reason.toStdString()), std::string::npos) << err;
    }
    // The device the port box's tooltip names.
    QString deviceInToolTip() {
        const QString tip = dialog().txbComPort()->toolTip();
        const QString prefix = QStringLiteral("COM1 is ");
        if (!tip.startsWith(prefix)) return tip;
        return tip.mid(prefix.size()).section(QStringLiteral(" ("), 0, 0);
    }
};

TEST_F(PortFailureTest, AMissingDeviceIsNamedUnderTheMessage) {
    const QString device = folder.filePath(QStringLiteral("no-such-port"));
    const std::string err = startOn(device);
    EXPECT_EQ(deviceInToolTip(), device);
    expectReported(device + QStringLiteral(" does not exist"), err);
}

TEST_F(PortFailureTest, AFileThatIsNoSerialDeviceIsNamedUnderTheMessage) {
    const QString device = folder.filePath(QStringLiteral("plain-file"));
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string err = startOn(device);
    EXPECT_EQ(deviceInToolTip(), device);
    expectReported(device + QStringLiteral(" is not a serial device"), err);
}

TEST_F(PortFailureTest, APortWithoutPermissionSaysSoUnderTheMessageAndInTheTrace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any device";
    emu::PtyPair pty;
    const QString device = QString::fromStdString(pty.slavePath());
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
    const std::string err = startOn(device, true);
    EXPECT_EQ(deviceInToolTip(), device);
    const QString reason = PortProblemText(device, ProbePort(device));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("no permission to open ") + device))
        << reason.toStdString();
    expectReported(reason, err);
    QFile trace(
        QDir(qEnvironmentVariable("VENTORA_DATA_DIR")).filePath(QStringLiteral("ComLogg.txt")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(trace.readAll()).contains(reason));
}

// No port stands behind a COM number past the port table, so nothing can
// hold it: the start and the file send say only that it does not exist, in
// the port box's words, whichever protocol is chosen; a unit on COM 1 hears
// nothing of it.
TEST_F(PortFailureTest, ACOMNumberPastThePortTableIsNamedAlone) {
    struct Case {
        const char* com;
        bool sendFile;  // otherwise Start
        bool modbus;
        const char* says;
    };
    const Case cases[] = {
        {"99", false, false, "COM99 does not exist: use 1 to 8"},
        {"99", true, false, "COM99 does not exist: use 1 to 8"},
        {"99", true, true, "COM99 does not exist: use 1 to 8"},
        {"9", false, true, "COM9 does not exist: use 1 to 8"},
        {"0", true, false, "COM0 does not exist: use 1 to 8"},
    };
    emu::DeviceEmulator& unit = plug(AppDevice{"p61", 0xD6, 512, 1});
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("99"));
    program->Main();
    ASSERT_EQ(dialog().txbComPort()->text(), QStringLiteral("99"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sendFile ? "send COM" : "start COM") + c.com +
                     (c.modbus ? " ModBus" : " VoBus"));
        dialogs.clear();
        dialog().txbComPort()->setText(QLatin1String(c.com));
        QTest::mouseClick(dialog().optComProt(c.modbus ? 1 : 0), Qt::LeftButton);
        testing::internal::CaptureStderr();
        if (c.sendFile) {
            dialog().txbFileName()->setText(folder.filePath(QStringLiteral("unit.set")));
            QTest::mouseClick(dialog().cmdSendFile(), Qt::LeftButton);
        } else {
            clickStart();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(atStartDialog());
        EXPECT_EQ(messages(), QStringList{QLatin1String(c.says)});
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_TRUE(unit.frameLog().entries().empty());
}

TEST(PortProblemText, NamesTheDeviceAndTheReason) {
    const QString device = QStringLiteral("/dev/ttyUSB0");
    const struct {
        int error;
        const char* group;
        const char* text;
    } cases[] = {
        {ENOENT, "", "/dev/ttyUSB0 does not exist"},
        {ENOTTY, "root", "/dev/ttyUSB0 is not a serial device"},
        {EACCES, "dialout",
         "no permission to open /dev/ttyUSB0: add the user to the group dialout"},
        {EACCES, "uucp", "no permission to open /dev/ttyUSB0: add the user to the group uucp"},
        {EACCES, "root",
         "no permission to open /dev/ttyUSB0: the user needs read and write access to it"},
        {EBUSY, "dialout", "/dev/ttyUSB0 is in use by another program"},
        // It opens now: another program holds its lock file.
        {0, "dialout", "/dev/ttyUSB0 is in use by another program"},
        {ENXIO, "dialout", "/dev/ttyUSB0 has no device behind it (adapter unplugged?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(PortProblemText(device, PortProbe{c.error, QString::fromLatin1(c.group)}),
                  QString::fromLatin1(c.text));
    }
}

}  // namespace
